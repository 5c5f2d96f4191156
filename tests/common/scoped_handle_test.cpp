// The owning handle: a valid handle is given back once, with the closer's own state; the invalid
// value is never given back.
#include "common/scoped_handle.h"

#include <gtest/gtest.h>

namespace {

struct Returns {
  int count = 0;
  int owner = 0;
  int handle = 0;
};

struct RecordingCloser {
  using Handle = int;
  static Handle Invalid() { return -1; }
  void operator()(int handle) const {
    ++returns->count;
    returns->owner = owner;
    returns->handle = handle;
  }
  Returns* returns;
  int owner;
};

TEST(ScopedHandle, GivesAValidHandleBackOnceWithTheClosersState) {
  Returns returns;
  {
    ScopedHandle<RecordingCloser> handle(0, RecordingCloser{&returns, 7});
    EXPECT_TRUE(handle.Valid());
    EXPECT_EQ(handle.Get(), 0);
    EXPECT_EQ(returns.count, 0);
  }
  EXPECT_EQ(returns.count, 1);
  EXPECT_EQ(returns.owner, 7);
  EXPECT_EQ(returns.handle, 0);
}

TEST(ScopedHandle, NeverGivesBackTheInvalidValue) {
  Returns returns;
  {
    ScopedHandle<RecordingCloser> failed(-1, RecordingCloser{&returns, 1});
    EXPECT_FALSE(failed.Valid());
    ScopedHandle<RecordingCloser> empty(RecordingCloser::Invalid(), RecordingCloser{&returns, 2});
    EXPECT_FALSE(empty.Valid());
  }
  EXPECT_EQ(returns.count, 0);
}

} // namespace
