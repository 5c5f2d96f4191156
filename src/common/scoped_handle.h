// One owned handle of any kind (a file, a device context, a GDI object, a rendering context),
// given back when its owner goes, so that nothing leaks on an early return.
#pragma once

// Closer says what the handle is and how it is given back:
//   using Handle = ...;              the handle's type
//   static Handle Invalid();         the value that owns nothing (null, -1, INVALID_HANDLE_VALUE)
//   void operator()(Handle) const;   gives a valid handle back
// A closer may hold what giving back needs, such as the window a device context came from.
template <typename Closer> class ScopedHandle {
public:
  using Handle = typename Closer::Handle;

  explicit ScopedHandle(Handle handle = Closer::Invalid(), Closer closer = Closer{})
      : handle_(handle), closer_(closer) {}
  ~ScopedHandle() {
    if (Valid()) {
      closer_(handle_);
    }
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  Handle Get() const { return handle_; }
  bool Valid() const { return handle_ != Closer::Invalid(); }

private:
  Handle handle_;
  Closer closer_;
};
