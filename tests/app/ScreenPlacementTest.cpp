// Where the loupe and the window stand on a screen: pure geometry, tested at
// the screen's edges and corners.
#include "app/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace {

bool Contains(const draw::Rect& outer, const draw::Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool CoversPoint(const draw::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(LoupeRect, FlipsToTheOtherSideOfThePointerWhereItWouldLeaveTheScreen) {
  // A second screen right of a first, as a desktop of two has it.
  const draw::Rect screen{1024, 0, 2048, 768};
  const draw::Size size{258, 258};
  struct Case {
    const char* where;
    int x, y;
    draw::Rect expected;
  };
  const Case cases[] = {
      {"middle: below and right", 1500, 300, {1516, 316, 1774, 574}},
      {"right edge: left of it", 2040, 300, {1766, 316, 2024, 574}},
      {"bottom edge: above it", 1500, 760, {1516, 486, 1774, 744}},
      {"bottom right corner", 2047, 767, {1773, 493, 2031, 751}},
      {"top left corner", 1024, 0, {1040, 16, 1298, 274}},
      {"just fits below", 1500, 768 - 258 - 16, {1516, 768 - 258, 1774, 768}},
      {"one pixel too low", 1500, 768 - 258 - 15, {1516, 768 - 258 - 15 - 16 - 258, 1774, 768 - 15 - 16 - 258}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const draw::Rect r = app::LoupeRect(screen, c.x, c.y, size, 16);
    EXPECT_EQ(r, c.expected);
    EXPECT_TRUE(Contains(screen, r));
    EXPECT_FALSE(CoversPoint(r, c.x, c.y));
  }
}

TEST(LoupeRect, StaysWholeOnAScreenWithRoomOnNeitherSide) {
  // 300 pixels high: a 258-pixel loupe fits neither above nor below a
  // pointer in the middle, so it is pushed inside (and covers the point).
  const draw::Rect screen{0, 0, 800, 300};
  for (int y : {0, 100, 150, 200, 299}) {
    SCOPED_TRACE(y);
    const draw::Rect r = app::LoupeRect(screen, 400, y, draw::Size{258, 258}, 16);
    EXPECT_TRUE(Contains(screen, r));
  }
}

TEST(FrameOnScreen, KeepsTheTitleBarOnTheScreen) {
  const draw::Rect screen{0, 0, 1366, 768};
  struct Case {
    const char* what;
    draw::Rect frame, expected;
  };
  const Case cases[] = {
      {"inside stays", {100, 50, 900, 650}, {100, 50, 900, 650}},
      {"above the top", {100, -40, 900, 700}, {100, 0, 900, 740}},
      {"taller than the screen", {100, -60, 1100, 800}, {100, 0, 1100, 768}},
      {"left and beyond the bottom", {-300, 500, 700, 900}, {0, 368, 1000, 768}},
      {"wider than the screen", {-10, 10, 1500, 700}, {0, 10, 1366, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(app::FrameOnScreen(c.frame, screen), c.expected);
  }
}

}  // namespace
