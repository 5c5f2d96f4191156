// The tab set's look-ups by caption.
#include <gtest/gtest.h>

#include <string>

#include "config/page_set.h"

namespace {

// Builds page sets from made-up window handles, so the look-ups can be checked without a real
// window or dialog. ThreePages supplies a set with a repeated caption, and the tests ask it for
// pages by caption, by index and through the current index. A caption that is not found gives a
// null window but index 0, which is also the first page's index.
NativeWindow FakeWindow(intptr_t n) {
  return reinterpret_cast<NativeWindow>(n);
}

PageSet ThreePages() {
  PageSet pages;
  // "Liquid" stands at index 0 and again at index 2, so a look-up that kept the last match would
  // return window 3 instead of window 1.
  pages.Append(FakeWindow(1), "Liquid");
  pages.Append(FakeWindow(2), "General");
  pages.Append(FakeWindow(3), "Liquid");
  return pages;
}

TEST(PageSetTest, FindsTheFirstPageWithExactlyThatCaption) {
  const PageSet pages = ThreePages();
  EXPECT_EQ(pages.FindPage("Liquid"), FakeWindow(1));
  EXPECT_EQ(pages.IndexOfPage("Liquid"), 0);
  EXPECT_EQ(pages.FindPage("General"), FakeWindow(2));
  EXPECT_EQ(pages.IndexOfPage("General"), 1);
}

TEST(PageSetTest, UnknownOrDifferentlyCasedCaptionsFindNothing) {
  const PageSet pages = ThreePages();
  for (const char* caption : {"liquid", "General ", "", "System Information"}) {
    EXPECT_EQ(pages.FindPage(caption), nullptr) << caption;
    EXPECT_EQ(pages.IndexOfPage(caption), 0) << caption;
  }
}

TEST(PageSetTest, CurrentPageIsJudgedByTheIndexOfItsCaption) {
  PageSet pages = ThreePages();
  pages.current = 1;
  EXPECT_TRUE(pages.IsCurrent("General"));
  EXPECT_FALSE(pages.IsCurrent("Liquid"));
  // A caption that is not there has index 0, so it counts as current while page 0 is shown.
  pages.current = 0;
  EXPECT_TRUE(pages.IsCurrent("Missing"));
}

TEST(PageSetTest, HoldsAtMost32PagesAndCutsLongCaptions) {
  PageSet pages;
  for (int i = 0; i < PAGE_SET_CAPACITY; ++i)
    EXPECT_TRUE(pages.Append(FakeWindow(i + 1), ("Page " + std::to_string(i)).c_str()));
  EXPECT_FALSE(pages.Append(FakeWindow(99), "One too many"));
  EXPECT_EQ(pages.count, PAGE_SET_CAPACITY);
  EXPECT_EQ(pages.FindPage("One too many"), nullptr);

  PageSet longCaption;
  // 400 characters exceed the caption buffer, so only PAGE_CAPTION_SIZE - 1 of them remain,
  // followed by the terminating null.
  const std::string text(400, 'x');
  longCaption.Append(FakeWindow(1), text.c_str());
  EXPECT_EQ(std::string(longCaption.captions[0]), std::string(PAGE_CAPTION_SIZE - 1, 'x'));
}

TEST(PageSetTest, PageAtIsNullOutsideTheSet) {
  const PageSet pages = ThreePages();
  EXPECT_EQ(pages.PageAt(2), FakeWindow(3));
  EXPECT_EQ(pages.PageAt(3), nullptr);
  EXPECT_EQ(pages.PageAt(-1), nullptr);
}

} // namespace
