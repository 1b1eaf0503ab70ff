/*
 * Tests the composer's save command. The fixture builds a 3D picture from two 40 x 30 patterns.
 * Each test answers the how-to-save dialog and the file dialog through queued presses and answers,
 * then reads the written file back and compares it with Anaglyph pixel by pixel. Region saves
 * drive the mouse handlers through two corner clicks on the composite pane. Failures are checked
 * through the notice texts and details the headless services log for each save error.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tiffio.h>

#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
#include "files/BitmapFileReader.h"
#include "files/JpegDecoder.h"
#include "files/PngDecoder.h"
#include "files/SaveResult.h"
#include "res/SaveResultText.h"
#include "res/ResourceIds.h"

namespace {

using app::HeadlessServices;
using Kind = app::HeadlessServices::CallKind;
using testsupport::MakePicture;

// Both pictures are this size, which fits the pane, so pane coordinates and picture coordinates
// agree.
constexpr int kW = 40, kH = 30;

std::uint32_t FirstWord(int x, int y) { return testsupport::PatternWord(x, y); }
// The second picture uses a different pattern, so its green and blue can be told apart from the
// first's.
std::uint32_t SecondWord(int x, int y) { return testsupport::PatternWord(3 * x + 1, 2 * y + 5); }

// The 3D picture with the first picture moved right by shiftX: red from the
// first picture, green and blue from the second where it lies under it.
std::uint32_t Anaglyph(int x, int y, int shiftX) {
  const std::uint32_t red = FirstWord(x, y) & 0xFF0000u;
  // Past the second picture's width only red remains: with shiftX 3, x = 37 reaches 40, which is
  // outside, so green and blue are 0.
  return x + shiftX < kW ? red | (SecondWord(x + shiftX, y) & 0x00FFFFu) : red;
}

// A written picture file read back as 0x00RRGGBB words, whatever its kind.
std::vector<std::uint32_t> ReadBack(const std::string& path, int& width, int& height) {
  std::vector<std::uint32_t> words;
  const fixtures::Bytes bytes = fixtures::ReadAll(path);
  const files::ByteSpan span(bytes.data(), bytes.size());
  if (path.ends_with(".bmp")) {
    draw::HBITMAP b = files::ReadBitmapFile(span);
    if (b == nullptr) return words;
    width = b->Width();
    height = b->Height();
    words.assign(b->Pixels(), b->Pixels() + b->PixelCount());
    // The bitmap returned by the reader is freed here once its words are copied.
    draw::DeleteBitmap(b);
  } else if (path.ends_with(".png")) {
    const files::DecodedPicturePtr p = files::DecodePng(span);
    if (!p) return words;
    width = p->Width();
    height = p->Height();
    for (std::size_t i = 0; i < p->PixelCount(); ++i) {
      const std::uint8_t* q = p->Pixels() + 4 * i;
      // Each PNG pixel takes four bytes, of which the first three are read as red, green and blue.
      words.push_back(static_cast<std::uint32_t>(q[0]) << 16 | q[1] << 8 | q[2]);
    }
  } else if (path.ends_with(".tif")) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return words;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    // Each scanline is read as three bytes per pixel.
    std::vector<std::uint8_t> row(w * 3);
    for (std::uint32_t y = 0; y < h; ++y) {
      TIFFReadScanline(tiff, row.data(), y, 0);
      for (std::uint32_t x = 0; x < w; ++x)
        words.push_back(static_cast<std::uint32_t>(row[3 * x]) << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
    }
    TIFFClose(tiff);
  }
  return words;
}

class SaveCommandsTest : public testsupport::ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(800, 600);  // the pictures fit the pane: one screen pixel is one picture pixel
    CreateWith(MakePicture(kW, kH, FirstWord), MakePicture(kW, kH, SecondWord));
    services.ClearLog();
  }

  // The command shows the how-to-save dialog before the file dialog, so the press is queued before
  // the file answer.
  void SaveWhole(bool confirmed, const std::string& path) {
    services.QueueDialogPress(res::IDC_SAVEWHOLE_SAVE);
    services.QueueFileAnswer(confirmed, path);
    dlg.OnCommand(res::IDC_SAVE_3D);
  }
  // "Belgilash", then the two corners as the user clicks them on the pane.
  void SaveRegion(int x1, int y1, int x2, int y2, const std::string& path) {
    services.QueueDialogPress(res::IDC_SAVEWHOLE_MARK);
    dlg.OnCommand(res::IDC_SAVE_3D);
    // Corners are given in pane coordinates and offset by the pane's left and top. The click's own
    // position is ignored, and the corner is the last position moved to.
    const draw::Rect pane = services.GetControlRect(res::IDC_COMPOSITE_PANE);
    dlg.OnMouseMove(pane.left + x1, pane.top + y1);
    dlg.OnLButtonDown(0, 0);
    dlg.OnMouseMove(pane.left + x2, pane.top + y2);
    // The second click finishes the region and opens the file dialog, so its answer is queued
    // first.
    services.QueueFileAnswer(true, path);
    dlg.OnLButtonDown(0, 0);
  }
  std::vector<std::string> Notices() const {
    std::vector<std::string> texts;
    for (const auto& c : services.Log())
      if (c.kind == Kind::Notice) texts.push_back(c.text);
    return texts;
  }
  // The expected notice is a fixed first line followed by the text for the error.
  static std::string Notice(files::SaveError error) { return std::string("Tavrin\n") + res::SaveErrorText(error); }

  fixtures::TempFolder folder;
};

TEST_F(SaveCommandsTest, WholePictureInEveryLosslessFormatIsTheComposersPicture) {
  dlg.m_shiftX = 3;  // the second picture lies three pixels left under the first
  for (const char* name : {"whole.bmp", "whole.png", "whole.tif"}) {
    SCOPED_TRACE(name);
    SaveWhole(true, folder / name);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> words = ReadBack(folder / name, w, h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    // The save pass leaves its full-size 3D picture in m_firstLayer, so the file is checked
    // against it and against Anaglyph. The top byte of the layer word is masked off.
    const draw::Bitmap& composed = *dlg.m_firstLayer.m_hObject;  // the save pass's 3D picture
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(words[y * kW + x], composed.Row(y)[x] & 0xFFFFFFu) << x << "," << y;
        ASSERT_EQ(words[y * kW + x], Anaglyph(x, y, 3)) << x << "," << y;
      }
  }
  EXPECT_TRUE(Notices().empty());
}

TEST_F(SaveCommandsTest, SaveSequenceCursorDialogAndRepaint) {
  SaveWhole(true, folder / "typed");  // a bare name: the dialog adds ".jpg"
  EXPECT_EQ(folder.List(), std::vector<std::string>{"typed.jpg"});
  const fixtures::Bytes jpeg = fixtures::ReadAll(folder / "typed.jpg");
  EXPECT_NE(files::DecodeJpeg(files::ByteSpan(jpeg.data(), jpeg.size())), nullptr);

  // The busy cursor covers the composition only, not the dialog.
  std::vector<Kind> order;
  for (const auto& c : services.Log())
    if (c.kind == Kind::BeginWaitCursor || c.kind == Kind::EndWaitCursor || c.kind == Kind::FileDialog ||
        c.kind == Kind::ModalDialog)
      order.push_back(c.kind);
  EXPECT_EQ(order, (std::vector<Kind>{Kind::ModalDialog, Kind::BeginWaitCursor, Kind::EndWaitCursor, Kind::FileDialog}));
  EXPECT_EQ(services.DialogsShown(), std::vector<int>{res::IDD_SAVEWHOLE});
  EXPECT_EQ(services.WaitCursorDepth(), 0);
  // The composite is rebuilt at screen scale by the next paint.
  EXPECT_EQ(dlg.m_placementDirty, 1);
  EXPECT_EQ(dlg.m_layersDirty, 1);
  EXPECT_EQ(dlg.m_saveRegion, 0);
  ASSERT_FALSE(services.Invalidations().empty());
  const draw::Rect pane = services.GetControlRect(res::IDC_COMPOSITE_PANE);
  EXPECT_EQ(services.Invalidations().back(), (draw::Rect{pane.left + 1, pane.top + 1, pane.right - 1, pane.bottom - 1}));
  Paint();
  // After that paint the layer is pane-fitted again, which here is the 40-pixel width since the
  // pictures fit.
  EXPECT_EQ(dlg.m_firstLayer.m_hObject->Width(), kW);
}

TEST_F(SaveCommandsTest, RegionIsTheMarkedRectangleWhicheverCornerCameFirst) {
  // The corners are sorted per axis, so each of the three click orders saves the rectangle from
  // (5, 4) to (25, 14), exclusive, which is 20 x 10.
  SaveRegion(5, 4, 25, 14, folder / "region.png");
  SaveRegion(25, 14, 5, 4, folder / "reversed.png");
  SaveRegion(25, 4, 5, 14, folder / "crossed.png");
  for (const char* name : {"region.png", "reversed.png", "crossed.png"}) {
    SCOPED_TRACE(name);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> words = ReadBack(folder / name, w, h);
    ASSERT_EQ(w, 20);
    ASSERT_EQ(h, 10);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(words[y * w + x], Anaglyph(5 + x, 4 + y, 0)) << x << "," << y;
  }
  // Each region save ends marking mode and leaves m_saveRegion set.
  EXPECT_EQ(dlg.m_markMode, 0);
  EXPECT_EQ(dlg.m_saveRegion, 1);
  EXPECT_TRUE(Notices().empty());
}

TEST_F(SaveCommandsTest, RegionReachingPastThePictureIsBlackThere) {
  // The region from (30, 20) to (50, 40) runs 10 pixels past the right and bottom of the 40 x 30
  // picture, and those pixels are saved as 0.
  SaveRegion(30, 20, 50, 40, folder / "edge.bmp");
  int w = 0, h = 0;
  const std::vector<std::uint32_t> words = ReadBack(folder / "edge.bmp", w, h);
  ASSERT_EQ(w, 20);
  ASSERT_EQ(h, 20);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = 30 + x < kW && 20 + y < kH;
      ASSERT_EQ(words[y * w + x], inside ? Anaglyph(30 + x, 20 + y, 0) : 0u) << x << "," << y;
    }
}

TEST_F(SaveCommandsTest, NothingToSaveOrNowhereToWriteIsSaidInsteadOfPassedOver) {
  // Each failure must bring exactly one notice naming its error and leave no file. The cases are
  // an unknown extension, a missing folder, and regions of zero width or of zero height.
  const struct {
    const char* name;
    std::function<void()> act;
    files::SaveError error;
  } cases[] = {
      {"extension no encoder takes", [&] { SaveWhole(true, folder / "out.XYZ"); }, files::SaveError::kNoEncoder},
      {"folder that does not exist", [&] { SaveWhole(true, folder / "none/out.png"); }, files::SaveError::kWriteFailed},
      {"rectangle without width", [&] { SaveRegion(5, 4, 5, 14, folder / "thin.png"); }, files::SaveError::kNoPicture},
      {"rectangle without height", [&] { SaveRegion(5, 4, 25, 4, folder / "flat.png"); }, files::SaveError::kNoPicture},
  };
  for (const auto& c : cases) {
    services.ClearLog();
    c.act();
    EXPECT_EQ(Notices(), std::vector<std::string>{Notice(c.error)}) << c.name;
  }
  EXPECT_TRUE(folder.List().empty());
}

// The notice's text stays the one for every failed write; what the system
// gave as the cause goes into its details.
TEST_F(SaveCommandsTest, AFailedWriteGivesItsCauseInTheNoticesDetails) {
  // A read-only existing file gives a second write failure whose details differ from the
  // missing-folder case.
  const std::string kept = folder.Write("kept.png", {'o', 'l', 'd'});
  ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
  const struct {
    std::string path;
    const char* details;
  } cases[] = {
      {folder / "none/out.png", "Bunday papka yo'q."},
      {kept, "Bu yerga yozish huquqi yo'q."},
  };
  for (const auto& c : cases) {
    services.ClearLog();
    SaveWhole(true, c.path);
    EXPECT_EQ(Notices(), std::vector<std::string>{Notice(files::SaveError::kWriteFailed)}) << c.path;
    std::vector<std::string> details;
    for (const auto& call : services.Log())
      if (call.kind == Kind::NoticeDetails) details.push_back(call.text);
    EXPECT_EQ(details, std::vector<std::string>{c.details});
  }
  // Only kept.png remains, so neither failed write created a file.
  EXPECT_EQ(folder.List(), std::vector<std::string>{"kept.png"});
}

TEST_F(SaveCommandsTest, CancellingWritesAndShowsNothing) {
  // The first save cancels at the file dialog and the second cancels the how-to-save dialog
  // itself, so only one file dialog appears.
  SaveWhole(false, "");
  services.QueueDialogPress(res::IDCANCEL);  // "Bekor" in "How to Save"
  dlg.OnCommand(res::IDC_SAVE_3D);
  EXPECT_TRUE(folder.List().empty());
  EXPECT_TRUE(Notices().empty());
  EXPECT_EQ(services.CountCalls(Kind::FileDialog), 1);
  EXPECT_EQ(dlg.m_markMode, 0);
  // A cancelled save dialog still gives the screen its composite back.
  EXPECT_EQ(dlg.m_layersDirty, 1);
}

TEST_F(SaveCommandsTest, WithoutA3DPictureOnlyHowToDoItIsShown) {
  // A new picture while marking: the second corner finds no 3D picture.
  services.QueueDialogPress(res::IDC_SAVEWHOLE_MARK);
  // After the first corner is clicked, putting a new first picture drops the 3D picture. The
  // second corner then shows IDD_ERRSAV instead of a file dialog and ends marking.
  dlg.OnCommand(res::IDC_SAVE_3D);
  dlg.OnLButtonDown(0, 0);
  ASSERT_EQ(dlg.m_markMode, 2);
  testsupport::PutPicture(dlg, testsupport::Slot::First, MakePicture(kW, kH, FirstWord));
  services.ClearLog();
  dlg.OnLButtonDown(0, 0);
  EXPECT_EQ(dlg.m_markMode, 0);
  EXPECT_EQ(services.DialogsShown(), std::vector<int>{res::IDD_ERRSAV});
  EXPECT_EQ(services.CountCalls(Kind::FileDialog), 0);

  services.ClearLog();
  // Without a 3D picture, the save command itself shows the same dialog and asks for no file.
  dlg.OnCommand(res::IDC_SAVE_3D);
  EXPECT_EQ(services.DialogsShown(), std::vector<int>{res::IDD_ERRSAV});
  EXPECT_EQ(dlg.m_markMode, 0);
  EXPECT_EQ(services.CountCalls(Kind::FileDialog), 0);
  EXPECT_TRUE(folder.List().empty());
}

}  // namespace
