#include <gtest/gtest.h>

#include <array>
#include <string>

#include "files/PairOrder.h"

namespace {

TEST(OrderPicturePair, MarkersDecideElseTheNames) {
  const struct {
    const char* a;
    const char* b;
    const char* first;
  } cases[] = {
      {"/p/IMG_0001_R.JPG", "/p/IMG_0001_L.JPG", "/p/IMG_0001_L.JPG"},
      {"/p/shot-r.png", "/p/shot-l.png", "/p/shot-l.png"},
      {"/p/Right view.jpg", "/p/Left view.jpg", "/p/Left view.jpg"},
      {"/p/beach_right.bmp", "/p/beach_left.bmp", "/p/beach_left.bmp"},
      {"/p/r.jpg", "/p/l.jpg", "/p/l.jpg"},
      {"/p/x_R1.jpg", "/p/x_L1.jpg", "/p/x_L1.jpg"},
      // The marker beats the name order.
      {"/p/2_left.jpg", "/p/1_right.jpg", "/p/1_right.jpg"},
      {"/p/pic_left_2.jpg", "/p/pic_right_2.jpg", "/p/pic_left_2.jpg"},
      {"/p/view.r.jpg", "/p/view.l.jpg", "/p/view.l.jpg"},
      // Letters inside a word are no marker: name order.
      {"/p/bar.jpg", "/p/bal.jpg", "/p/bal.jpg"},
      {"/p/Bar.jpg", "/p/bal.jpg", "/p/bal.jpg"},
      {"/p/cl.jpg", "/p/cr.jpg", "/p/cl.jpg"},
      {"/p/r_2.jpg", "/p/l_1.jpg", "/p/l_1.jpg"},
      {"/p/b.jpg", "/p/a.jpg", "/p/a.jpg"},
      {"/p/DSC2.jpg", "/p/dsc1.jpg", "/p/dsc1.jpg"},
      // Names that differ by more than the marker are no pair.
      {"/p/a_l.jpg", "/p/b_r.jpg", "/p/a_l.jpg"},
      {"/p/b_l.jpg", "/p/a_r.jpg", "/p/a_r.jpg"},
      // The same name in two folders: the whole path decides.
      {"/q/x.jpg", "/p/x.jpg", "/p/x.jpg"},
  };
  for (const auto& c : cases) {
    const std::array<std::string, 2> ordered = files::OrderPicturePair(c.a, c.b);
    EXPECT_EQ(ordered[0], c.first) << c.a << " " << c.b;
    EXPECT_EQ(ordered[1], ordered[0] == c.a ? c.b : c.a);
    EXPECT_EQ(files::OrderPicturePair(c.b, c.a), ordered) << "the order of choosing does not matter";
  }
}

}  // namespace
