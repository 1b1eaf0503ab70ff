#include "compose/Composition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "compose/SharedArea.h"
#include "support/ComposerFixture.h"

namespace {

using compose::AnaglyphMode;
using compose::Composition;
using testsupport::MakePicture;
using testsupport::PatternWord;

std::uint32_t OtherWord(int x, int y) { return PatternWord(x + 31, 2 * y + 17); }

void PutPair(Composition& c, int w, int h, const compose::Alignment& alignment) {
  c.SetPicture(Composition::kFirst, draw::OwnedBitmap(MakePicture(w, h, PatternWord)));
  c.SetPicture(Composition::kSecond, draw::OwnedBitmap(MakePicture(w, h, OtherWord)));
  c.SetAlignment(alignment);
}

bool SamePixels(const draw::Bitmap& a, const draw::Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Pixels(), a.Pixels() + a.PixelCount(), b.Pixels());
}

constexpr AnaglyphMode kMixedModes[] = {AnaglyphMode::HalfColour, AnaglyphMode::Optimised, AnaglyphMode::Dubois};

constexpr std::uint32_t kFaceWord = draw::PixelWordOf(draw::kDialogFaceColor);

// In a mixed mode every saved pixel is the mixer's rule on the two layers'
// pixels that lie there (the red eye's on the left), the window's face
// where the second layer does not reach.
TEST(Composition, MixedModesPairThePixelsThatLieTogether) {
  for (AnaglyphMode mode : kMixedModes) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << " swap " << swap);
      compose::Alignment a;
      a.shiftX = 2;
      a.shiftY = -1;
      a.swap = swap;
      a.mode = mode;
      Composition c;
      PutPair(c, 9, 7, a);
      const draw::OwnedBitmap saved = c.RenderFull();
      ASSERT_TRUE(saved);
      const compose::AnaglyphMixer mixer = compose::AnaglyphMixer::ForMode(mode);
      for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
          // The first layer lies 2 right of and 1 above the second.
          const int u = x + 2, v = y - 1;
          const std::uint32_t first = PatternWord(x, y);
          const std::uint32_t second = (u < 9 && v >= 0) ? OtherWord(u, v) : kFaceWord;
          std::uint32_t expected = 0;
          if (swap) {
            mixer.MixRun(&second, &first, &expected, 1);
          } else {
            mixer.MixRun(&first, &second, &expected, 1);
          }
          ASSERT_EQ(testsupport::WordAt(*saved, x, y), expected) << x << "," << y;
        }
      }
    }
  }
}

// Where one eye sees the picture and the other does not (a shift's strips
// on the pane and in the save, the corners a turn adds), every mixed mode
// mixes the face in for the missing eye, as the colour anaglyph's OR shows
// the face there: never black for it. Solid pictures make each area one
// known pixel.
TEST(Composition, OneEyeAreasMixTheFaceForTheMissingEyeInEveryMixedMode) {
  constexpr std::uint32_t kFirstWord = 0x00C04020, kSecondWord = 0x002080E0;
  const compose::MixMatrices custom{{{{0.3, 0.6, 0.1}, {0, 0, 0}, {0, 0, 0}}}, {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  const struct {
    AnaglyphMode mode;
    bool custom;
    bool swap;
  } modes[] = {
      {AnaglyphMode::HalfColour, false, false},
      {AnaglyphMode::Optimised, false, true},
      {AnaglyphMode::Dubois, false, false},
      {AnaglyphMode::Colour, true, false},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(m.mode) << " custom " << m.custom << " swap " << m.swap);
    const compose::AnaglyphMixer mixer =
        m.custom ? compose::AnaglyphMixer::InLinearLight(custom) : compose::AnaglyphMixer::ForMode(m.mode);
    // The first picture's eye and the second's, mixed as the mode mixes.
    const auto mix = [&](std::uint32_t first, std::uint32_t second) {
      std::uint32_t out = 0;
      if (m.swap) std::swap(first, second);
      mixer.MixRun(&first, &second, &out, 1);
      return out;
    };
    const auto solid = [](std::uint32_t word) {
      return draw::OwnedBitmap(MakePicture(40, 30, [word](int, int) { return word; }));
    };
    compose::Alignment a;
    a.mode = m.mode;
    a.swap = m.swap;
    a.shiftX = 5;
    Composition c;
    c.SetPicture(Composition::kFirst, solid(kFirstWord));
    c.SetPicture(Composition::kSecond, solid(kSecondWord));
    if (m.custom) c.SetCustomMatrices(custom);
    c.SetAlignment(a);
    const compose::PaneRender pane = c.RenderPane(80, 60);
    const draw::OwnedBitmap saved = c.RenderFull();
    ASSERT_TRUE(pane.pixels && saved);
    // The pane: the second picture alone left of the first, both, the first
    // alone right of the second, and neither.
    EXPECT_EQ(testsupport::WordAt(*pane.pixels, 2, 10), mix(kFaceWord, kSecondWord));
    EXPECT_EQ(testsupport::WordAt(*pane.pixels, 20, 10), mix(kFirstWord, kSecondWord));
    EXPECT_EQ(testsupport::WordAt(*pane.pixels, 42, 10), mix(kFirstWord, kFaceWord));
    EXPECT_EQ(testsupport::WordAt(*pane.pixels, 60, 10), kFaceWord);
    // The save: the first layer's last five columns have no second picture.
    EXPECT_EQ(testsupport::WordAt(*saved, 37, 10), mix(kFirstWord, kFaceWord));
    EXPECT_EQ(testsupport::WordAt(*saved, 20, 10), mix(kFirstWord, kSecondWord));

    // A turn's corners: in the save beyond the second picture, on the pane
    // (whose origin is the second's) over it.
    a.shiftX = 0;
    a.angle = 20;
    c.SetAlignment(a);
    const compose::PaneRender turnedPane = c.RenderPane(80, 60);
    const draw::OwnedBitmap turned = c.RenderFull();
    ASSERT_TRUE(turnedPane.pixels && turned);
    EXPECT_EQ(testsupport::WordAt(*turned, 1, 1), mix(kFaceWord, kFaceWord));
    EXPECT_EQ(testsupport::WordAt(*turnedPane.pixels, 1, 1), mix(kFaceWord, kSecondWord));
    const int growX = turned->Width() - 40, growY = turned->Height() - 30;
    EXPECT_EQ(testsupport::WordAt(*turned, growX / 2 + 1, growY / 2 + 1), mix(kFaceWord, kSecondWord));
  }
}

// On screen the pane shows the same mixed pixels where the first layer lies
// (no turn, so the screen's and the saved turn agree).
TEST(Composition, ScreenAndSavedPictureAgreeInEveryMode) {
  for (AnaglyphMode mode : {AnaglyphMode::Colour, AnaglyphMode::HalfColour, AnaglyphMode::Optimised,
                            AnaglyphMode::Dubois}) {
    SCOPED_TRACE(int(mode));
    compose::Alignment a;
    a.shiftX = 3;
    a.shiftY = 2;
    a.gray = mode == AnaglyphMode::Optimised;
    a.mode = mode;
    Composition c;
    PutPair(c, 20, 16, a);
    const compose::PaneRender pane = c.RenderPane(40, 30);
    const draw::OwnedBitmap saved = c.RenderFull();
    ASSERT_TRUE(pane.pixels && saved);
    EXPECT_EQ(pane.scale, 1.0);
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 17; ++x) {
        ASSERT_EQ(testsupport::WordAt(*pane.pixels, x + 3, y + 2), testsupport::WordAt(*saved, x, y)) << x << "," << y;
      }
    }
  }
}

// Nothing one composition does reaches another: a fresh one after others
// ran gives the same picture.
TEST(Composition, AFreshCompositionAfterOthersGivesTheSamePicture) {
  compose::Alignment a;
  a.shiftX = -4;
  a.angle = 7.5;
  a.mode = AnaglyphMode::Dubois;
  Composition first;
  PutPair(first, 30, 20, a);
  const draw::OwnedBitmap before = first.RenderFull();
  {
    compose::Alignment b;
    b.angle = -33;
    b.swap = true;
    b.gray = true;
    Composition other(0x123456);
    other.SetPicture(Composition::kFirst, draw::OwnedBitmap(MakePicture(50, 40, OtherWord)));
    other.SetPicture(Composition::kSecond, draw::OwnedBitmap(MakePicture(45, 41, PatternWord)));
    other.SetAlignment(b);
    ASSERT_TRUE(other.RenderPane(20, 15).pixels);
    ASSERT_TRUE(other.RenderFull());
  }
  Composition fresh;
  PutPair(fresh, 30, 20, a);
  const draw::OwnedBitmap after = fresh.RenderFull();
  ASSERT_TRUE(before && after);
  EXPECT_TRUE(SamePixels(*before, *after));
}

// The save that lets each picture go once it is in the 3D picture (and
// reads the second only then) gives RenderFull's pixels, whatever the
// alignment, mode, grey, swap, common-part cut or chosen frame; and that
// is the whole 3D picture cut to the saved frame.
TEST(Composition, ReleasingSaveGivesTheSavedPicture) {
  struct Case {
    AnaglyphMode mode;
    double angle, zoom, keystoneV;
    bool gray, swap, crop;
    std::optional<draw::Rect> frame = std::nullopt;
  };
  const Case cases[] = {
      {AnaglyphMode::Colour, 0.0, 100.0, 0.0, false, false, false},
      {AnaglyphMode::Colour, 7.5, 100.0, 0.0, true, false, false},
      {AnaglyphMode::Colour, -3.0, 100.0, 0.0, false, true, true},
      {AnaglyphMode::Dubois, 4.0, 100.0, 0.0, false, false, false},
      {AnaglyphMode::HalfColour, -6.0, 100.0, 0.0, false, true, false},
      {AnaglyphMode::Optimised, 2.0, 103.0, 1.5, true, false, true},
      {AnaglyphMode::Colour, 0.0, 100.0, 0.0, false, false, false, draw::Rect{3, 2, 33, 22}},
      {AnaglyphMode::Dubois, 7.5, 100.0, 0.0, false, true, false, draw::Rect{0, 0, 12, 40}},
      // Within what both eyes see, and a frame a turn left partly outside.
      {AnaglyphMode::Colour, -3.0, 100.0, 0.0, false, false, true, draw::Rect{0, 0, 20, 15}},
      {AnaglyphMode::HalfColour, 2.0, 100.0, 0.0, true, false, false, draw::Rect{30, 20, 80, 80}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(k.mode) << " angle " << k.angle << " crop " << k.crop);
    compose::Alignment a;
    a.shiftX = 5;
    a.shiftY = -3;
    a.angle = k.angle;
    a.zoom = k.zoom;
    a.keystoneV = k.keystoneV;
    a.gray = k.gray;
    a.swap = k.swap;
    a.mode = k.mode;
    a.crop = k.frame;
    Composition whole(0x2468AC);
    PutPair(whole, 40, 30, a);
    whole.SetCropCommon(k.crop);
    const draw::OwnedBitmap expected = whole.RenderFull();
    ASSERT_TRUE(expected);
    // The saved frame cut from the uncut 3D picture.
    const draw::Rect saved = whole.SavedRect();
    if (k.frame) {
      EXPECT_EQ(saved, draw::IntersectRect(*k.frame, k.crop ? whole.SharedRect() : saved));
    }
    Composition uncut(0x2468AC);
    compose::Alignment all = a;
    all.crop.reset();
    PutPair(uncut, 40, 30, all);
    const draw::OwnedBitmap full = uncut.RenderFull();
    ASSERT_TRUE(full);
    EXPECT_TRUE(SamePixels(*compose::CutRect(*full, saved), *expected));

    Composition releasing(0x2468AC);
    releasing.SetPicture(Composition::kFirst, draw::OwnedBitmap(MakePicture(40, 30, PatternWord)));
    releasing.SetAlignment(a);
    releasing.SetCropCommon(k.crop);
    bool firstGoneFirst = false;
    const Composition::ReleasingRender render = releasing.RenderFullReleasing([&](imaging::CPixelBitmap& slot) {
      firstGoneFirst = releasing.Picture(Composition::kFirst) == nullptr;
      return slot.Attach(MakePicture(40, 30, OtherWord));
    });
    EXPECT_TRUE(firstGoneFirst);
    ASSERT_TRUE(render.secondLoaded && render.picture);
    EXPECT_TRUE(SamePixels(*render.picture, *expected));
    EXPECT_FALSE(releasing.HasPair());
  }
}

// A marked rectangle cut from the releasing save is RenderRegion's, with
// and without the common-part cut, corners either way round, on a pane's
// scale or at full size.
TEST(Composition, ReleasingRegionGivesTheMarkedRegion) {
  const struct {
    compose::MarkedCorners corners;
    double paneScale;
    bool crop;
  } cases[] = {
      {{2, 3, 30, 20}, 1.0, false},
      {{33, 25, 4, 1}, 0.5, false},
      {{-5, -5, 50, 40}, 1.0, true},
  };
  compose::Alignment a;
  a.shiftX = -4;
  a.shiftY = 2;
  a.angle = 5.0;
  a.mode = AnaglyphMode::HalfColour;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.corners.x1 << "," << c.corners.y1 << " crop " << c.crop);
    Composition whole;
    PutPair(whole, 40, 30, a);
    whole.SetCropCommon(c.crop);
    const draw::OwnedBitmap expected = whole.RenderRegion(c.corners, c.paneScale);
    ASSERT_TRUE(expected);
    // A marked rectangle is saved as marked, whatever frame is chosen.
    compose::Alignment framed = a;
    framed.crop = draw::Rect{10, 10, 20, 20};
    Composition releasing;
    PutPair(releasing, 40, 30, framed);
    releasing.SetCropCommon(c.crop);
    const Composition::ReleasingRender render = releasing.RenderRegionReleasing(c.corners, c.paneScale);
    ASSERT_TRUE(render.picture);
    EXPECT_TRUE(SamePixels(*render.picture, *expected));
  }
}

// A second picture that cannot be read is told apart from the rest.
TEST(Composition, ReleasingSaveTellsASecondPictureThatFailed) {
  Composition c;
  c.SetPicture(Composition::kFirst, draw::OwnedBitmap(MakePicture(10, 8, PatternWord)));
  const Composition::ReleasingRender render = c.RenderFullReleasing([](imaging::CPixelBitmap&) { return false; });
  EXPECT_FALSE(render.secondLoaded);
  EXPECT_FALSE(render.picture);
}

}  // namespace
