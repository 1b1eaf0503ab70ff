/*
 * Tests the composer window's open commands. Each test queues a file-dialog answer in the headless
 * services and sends an open command. It then checks the slot's original, preview and layer
 * bitmaps, its counters, and the rectangles logged as invalidated. Further tests call LoadPicture
 * directly for its background fill and its error codes. Others record the request the file dialog
 * receives and set the window's pixel limit.
 */
#include <gtest/gtest.h>

#include "files/LoadPicture.h"

#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
#include "imaging/PixelBitmap.h"
#include "res/ResourceIds.h"

namespace {

using app::HeadlessServices;
using testsupport::PatternWord;

// The rectangle InvalidatePane marks for a pane: one pixel in on every side.
draw::Rect Inner(draw::Rect r) { return draw::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

// Compares pictures by content, not by handle. It returns false if either handle is null or the
// sizes differ. It returns true only when every pixel word matches, so two distinct handles
// holding equal pixels compare true.
bool SamePixels(draw::HBITMAP a, draw::HBITMAP b) {
  if (a == nullptr || b == nullptr || a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (std::size_t i = 0; i < a->PixelCount(); ++i)
    if (a->Pixels()[i] != b->Pixels()[i]) return false;
  return true;
}

class OpenCommandsTest : public testsupport::ComposerTest {
 protected:
  // The fixture paints once and then clears the log, so each test's checks see only what its own
  // commands caused.
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(800, 600);
    Paint();
    services.ClearLog();
  }
  // The answer must be queued before OnCommand, because the command runs the file dialog at once
  // and the headless services answer from the queue. Passing confirmed as false stands for a
  // cancelled dialog.
  void Open(int command, bool confirmed, const std::string& path) {
    services.QueueFileAnswer(confirmed, path);
    dlg.OnCommand(command);
  }
  // Writes a 24-bit BMP whose pixels follow PatternWord into the temporary folder and returns its
  // full path.
  std::string Bmp(const std::string& name, int w, int h) {
    return folder.Write(name, fixtures::MakeBmp24(w, h, PatternWord));
  }

  // Each TEST_F builds a fresh fixture, so every test writes into a folder of its own.
  fixtures::TempFolder folder;
};

TEST_F(OpenCommandsTest, InstallsThePictureWithIndependentCopiesFlagsAndRepaints) {
  const std::string path = Bmp("first.bmp", 40, 30);
  Open(res::IDC_OPEN_FIRST, true, path);

  EXPECT_EQ(dlg.m_firstLoaded, 1);
  ASSERT_NE(dlg.m_firstOriginal.m_hObject, nullptr);
  // Every pixel is compared with the pattern the file was written with, which shows the rows were
  // decoded in order and unshifted.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(dlg.m_firstOriginal.m_hObject->Row(y)[x], PatternWord(x, y));
  // Three owners, three handles, the same pixels.
  EXPECT_NE(dlg.m_firstPreview.m_hObject, dlg.m_firstOriginal.m_hObject);
  EXPECT_NE(dlg.m_firstLayer.m_hObject, dlg.m_firstOriginal.m_hObject);
  EXPECT_TRUE(SamePixels(dlg.m_firstPreview.m_hObject, dlg.m_firstOriginal.m_hObject));
  EXPECT_TRUE(SamePixels(dlg.m_firstLayer.m_hObject, dlg.m_firstOriginal.m_hObject));
  // After a load, both counters are 1: the pane is repainted and the preview refitted on the next
  // paint, and the other slot's counter stays 0.
  EXPECT_EQ(dlg.m_firstPaneDirty, 1);
  EXPECT_EQ(dlg.m_firstRescale, 1);
  EXPECT_EQ(dlg.m_secondLoaded, 0);
  // Only the first pane's inner rectangle is invalidated, since no 3D picture exists yet.
  EXPECT_EQ(services.Invalidations(), std::vector<draw::Rect>{Inner(services.GetControlRect(res::IDC_FIRST_PANE))});

  // The second slot, and a new first picture after the 3D picture was made.
  Open(res::IDC_OPEN_SECOND, true, Bmp("second.bmp", 40, 30));
  EXPECT_EQ(dlg.m_secondLoaded, 1);
  EXPECT_EQ(dlg.m_secondRescale, 1);
  // Creating the 3D picture and painting it sets m_created to 1, so the next open can be seen to
  // reset it.
  dlg.OnCommand(res::IDC_CREATE_3D);
  Paint();
  ASSERT_EQ(dlg.m_created, 1);
  services.ClearLog();
  // A 20 x 10 file replaces the 40 x 30 picture. The 3D picture made from the old one is dropped,
  // so the composite pane joins the invalidations.
  Open(res::IDC_OPEN_FIRST, true, Bmp("again.bmp", 20, 10));
  EXPECT_EQ(dlg.m_created, 0);
  EXPECT_EQ(dlg.m_firstOriginal.m_hObject->Width(), 20);
  EXPECT_EQ(services.Invalidations(), (std::vector<draw::Rect>{Inner(services.GetControlRect(res::IDC_FIRST_PANE)),
                                                               Inner(services.GetControlRect(res::IDC_COMPOSITE_PANE))}));
  // Loading leaves the alignment alone.
  EXPECT_EQ(dlg.m_shiftX, 0);
}

TEST_F(OpenCommandsTest, TransparentPartsComeOutWhite) {
  fixtures::GifFrame frame;
  frame.width = 2;
  frame.height = 1;
  // Pixel 0 takes palette index 0 (opaque) and pixel 1 takes index 1, the transparent one, which
  // must come out white.
  frame.index = [](int x, int) { return x; };
  frame.transparentIndex = 1;
  Open(res::IDC_OPEN_SECOND, true, folder.Write("logo.gif", fixtures::MakeGif(2, 1, {0x000080, 0}, {frame})));
  ASSERT_NE(dlg.m_secondOriginal.m_hObject, nullptr);
  EXPECT_EQ(dlg.m_secondOriginal.m_hObject->Row(0)[0], 0x000080u);
  EXPECT_EQ(dlg.m_secondOriginal.m_hObject->Row(0)[1], 0xFFFFFFu);
}

TEST_F(OpenCommandsTest, AnOpenThatFailsChangesNothing) {
  Open(res::IDC_OPEN_FIRST, true, Bmp("first.bmp", 40, 30));
  Open(res::IDC_OPEN_SECOND, true, Bmp("second.bmp", 40, 30));
  dlg.OnCommand(res::IDC_CREATE_3D);
  Paint();
  // The handles and counters are captured after a full open, create and paint, so each failed
  // attempt is compared with a known state, including m_created at 1.
  const draw::HBITMAP original = dlg.m_firstOriginal.m_hObject;
  const draw::HBITMAP preview = dlg.m_firstPreview.m_hObject;
  const draw::HBITMAP layer = dlg.m_firstLayer.m_hObject;
  const int dirty = dlg.m_firstPaneDirty, rescale = dlg.m_firstRescale;
  // The file photo.jpg exists, so the bare name "photo" fails only because no extension is added
  // to it, not because nothing is there.
  const std::string photo = folder.Write("photo.jpg", fixtures::MakeJpeg(8, 8, PatternWord));
  services.ClearLog();

  // There are six ways to fail, and each still runs the file dialog, as the count of six dialog
  // calls at the end confirms.
  const struct {
    const char* name;
    bool confirmed;
    std::string path;
  } cases[] = {
      {"cancelled", false, ""},
      {"no such file", true, folder / "missing.bmp"},
      {"a bare name gets no extension", true, folder / "photo"},
      {"a kind the program does not read", true, folder.Write("picture.png", fixtures::MakePng(2, 2, PatternWord))},
      {"a damaged file", true, folder.Write("broken.jpg", fixtures::Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2})},
      {"a folder", true, folder.path()},
  };
  for (const auto& c : cases) {
    Open(res::IDC_OPEN_FIRST, c.confirmed, c.path);
    EXPECT_EQ(dlg.m_firstOriginal.m_hObject, original) << c.name;
    EXPECT_EQ(dlg.m_firstPreview.m_hObject, preview) << c.name;
    EXPECT_EQ(dlg.m_firstLayer.m_hObject, layer) << c.name;
    EXPECT_EQ(dlg.m_firstPaneDirty, dirty) << c.name;
    EXPECT_EQ(dlg.m_firstRescale, rescale) << c.name;
    EXPECT_EQ(dlg.m_created, 1) << c.name;
  }
  // A failed open invalidates no pane and shows no notice.
  EXPECT_TRUE(services.Invalidations().empty());
  EXPECT_EQ(services.CountCalls(HeadlessServices::CallKind::Notice), 0);
  EXPECT_EQ(services.CountCalls(HeadlessServices::CallKind::FileDialog), 6);
}

// Window services that remember what the last file dialog was asked for.
class DialogRecorder : public app::HeadlessServices {
 public:
  // Keeps a copy of the request and then defers to the headless behaviour, so the test can read
  // what was asked after the command returns.
  bool RunFileDialog(const app::FileDialogRequest& request, std::string& path) override {
    last = request;
    return HeadlessServices::RunFileDialog(request, path);
  }
  app::FileDialogRequest last;
};

TEST(FileCommandDialogs, OpenAndSaveAskWithTheProgramsFilter) {
  DialogRecorder services;
  app::CComposerDlg dlg(services);
  // No file answer is queued; the test looks only at the recorded request.
  dlg.OnCommand(res::IDC_OPEN_FIRST);
  EXPECT_FALSE(services.last.save);
  EXPECT_EQ(services.last.filter, "Images (*.bmp, *.gif, *.jpeg, *.jpg)|*.bmp;*.gif;*.jpeg;*.jpg||");
  EXPECT_EQ(services.last.defaultExtension, "");

  // Saving asks with the same filter but with jpg as the default extension and no overwrite
  // prompt.
  dlg.SaveComposite(0);
  EXPECT_TRUE(services.last.save);
  EXPECT_EQ(services.last.filter, "Images (*.bmp, *.gif, *.jpeg, *.jpg)|*.bmp;*.gif;*.jpeg;*.jpg||");
  EXPECT_EQ(services.last.defaultExtension, "jpg");
  EXPECT_FALSE(services.last.promptOverwrite);
}

TEST(LoadPicture, DrawsOverTheBackgroundAndSaysWhyNot) {
  fixtures::TempFolder folder;
  fixtures::GifFrame frame;
  frame.width = 1;
  frame.height = 1;
  frame.index = [](int, int) { return 0; };
  // The only pixel uses the transparent index, so the loaded picture is entirely the background
  // colour passed to LoadPicture.
  frame.transparentIndex = 0;
  const std::string path = folder.Write("clear.gif", fixtures::MakeGif(1, 1, {0x00FF00, 0}, {frame}));

  files::LoadResult blue = files::LoadPicture(path, 0xFF0000);  // a COLORREF: blue in the third byte
  ASSERT_TRUE(blue.ok());
  EXPECT_EQ(blue.picture->Row(0)[0], 0x0000FFu);  // as a pixel word: blue in the low byte

  // Each refusal pairs a path with the error LoadPicture must return, with a null picture in every
  // case. The cases are a missing file, a folder, GIF content under a .png name, and a few-byte
  // .gif. The .png case gives kNoReader, so the reader is chosen by the name's extension, not by
  // the content.
  const struct {
    std::string path;
    files::LoadError error;
  } refusals[] = {
      {folder / "nothing.gif", files::LoadError::kCannotOpen},
      {folder.path(), files::LoadError::kNotAFile},
      {folder.Write("scan.png", fixtures::MakeGif(1, 1, {0x00FF00, 0}, {frame})), files::LoadError::kNoReader},
      {folder.Write("broken.gif", fixtures::Bytes{0x47, 0x49, 0x46, 0x38, 0x39, 0x61}), files::LoadError::kUnreadable},
  };
  for (const auto& refusal : refusals) {
    const files::LoadResult result = files::LoadPicture(refusal.path, 0xFFFFFF);
    EXPECT_EQ(result.error, refusal.error) << refusal.path;
    EXPECT_EQ(result.picture, nullptr) << refusal.path;
  }
}

}  // namespace

namespace {

// The window's limit on a picture's pixels, which its setting gives: a
// picture over it is refused before decoding, as an unreadable file is.
TEST_F(OpenCommandsTest, APictureOverTheWindowsLimitIsNotOpened) {
  const std::string path = Bmp("limit.bmp", 12, 10);
  // The window starts with the limit defined in the files library.
  EXPECT_EQ(dlg.MaxPicturePixels(), files::kMaxPicturePixels);
  dlg.SetMaxPicturePixels(119);
  // 12 x 10 is 120 pixels. A limit of 119 refuses the file and leaves m_firstLoaded at 0, while a
  // limit of 120 accepts it, so a picture exactly at the limit is allowed. OpenPictureFile takes
  // the slot number directly, with no file dialog.
  EXPECT_FALSE(dlg.OpenPictureFile(1, path));
  EXPECT_EQ(dlg.m_firstLoaded, 0);
  dlg.SetMaxPicturePixels(120);
  EXPECT_TRUE(dlg.OpenPictureFile(1, path));
  EXPECT_EQ(dlg.m_firstLoaded, 1);
}

}  // namespace
