// "Eksport stereo juftlik..." (Ctrl+E) and "Umumiy qismini saqlash" in the
// window: both go through the window's composition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KeyCommands.h"
#include "files/LoadPicture.h"
#include "files/StereoFile.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"
#include "support/ExifFixtures.h"
#include "support/TempFolder.h"

namespace {

using app::HeadlessServices;
using testsupport::MakePicture;
using testsupport::PatternWord;

std::uint32_t OtherWord(int x, int y) { return PatternWord(x + 31, 2 * y + 17); }

class ExportCommandsTest : public testsupport::ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(800, 600);
    CreateWith(MakePicture(40, 30, PatternWord), MakePicture(40, 30, OtherWord));
    // 3 right and 1 up: the first picture's columns 0..36, rows 1..29 lie
    // over the second.
    for (int id : {res::IDC_SHIFT_RIGHT_SMALL, res::IDC_SHIFT_RIGHT_SMALL, res::IDC_SHIFT_RIGHT_SMALL,
                   res::IDC_SHIFT_UP_SMALL}) {
      dlg.OnCommand(id);
    }
    Paint();
  }
  // Saves the whole 3D picture as the named bitmap file and reads it back.
  files::LoadResult SaveWhole(const std::string& name) {
    services.QueueDialogPress(res::IDC_SAVEWHOLE_SAVE);
    services.QueueFileAnswer(true, folder / name);
    dlg.OnCommand(res::IDC_SAVE_3D);
    return files::LoadPicture(folder / name, 0xFFFFFF);
  }

  fixtures::TempFolder folder;
};

// The tick is off at start; on, a save keeps the rectangle both eyes see,
// cut from the very picture a save without it writes.
TEST_F(ExportCommandsTest, CropCommonKeepsWhatBothEyesSee) {
  EXPECT_FALSE(dlg.CropCommon());
  const files::LoadResult whole = SaveWhole("whole.bmp");
  ASSERT_TRUE(whole.ok());
  dlg.OnCommand(res::IDM_CROP_COMMON);
  EXPECT_TRUE(dlg.CropCommon());
  const files::LoadResult kept = SaveWhole("kept.bmp");
  ASSERT_TRUE(kept.ok());
  ASSERT_EQ(kept.picture->Width(), 37);
  ASSERT_EQ(kept.picture->Height(), 29);
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 37; ++x) {
      ASSERT_EQ(testsupport::WordAt(*kept.picture, x, y), testsupport::WordAt(*whole.picture, x, y + 1));
    }
  }
  dlg.OnCommand(res::IDM_CROP_COMMON);
  EXPECT_FALSE(dlg.CropCommon());
}

// Pictures opened from files: the first one's Exif goes into saves and
// exports until "Joylashuv va ma'lumotlarsiz saqlash" is ticked.
TEST_F(ExportCommandsTest, SavesKeepTheFirstPicturesExifUnlessStripped) {
  fixtures::JpegOptions camera;
  camera.exifBlock = fixtures::MakeCameraExif(false);
  const std::string first = folder.Write("first.jpg", fixtures::MakeJpeg(40, 30, PatternWord, camera));
  const std::string second = folder.Write("second.jpg", fixtures::MakeJpeg(40, 30, OtherWord));
  for (const auto& [command, path] : {std::pair{res::IDC_OPEN_FIRST, first}, std::pair{res::IDC_OPEN_SECOND, second}}) {
    services.QueueFileAnswer(true, path);
    dlg.OnCommand(command);
  }
  dlg.OnCommand(res::IDC_CREATE_3D);
  Paint();
  const auto written = [&](const std::string& name) {
    return fixtures::WrittenExif(fixtures::ReadAll(folder / name));
  };
  ASSERT_TRUE(SaveWhole("kept.jpg").ok());
  services.QueueFileAnswer(true, folder / "pair.mpo");
  dlg.OnCommand(res::IDM_EXPORT_STEREO);
  for (const char* name : {"kept.jpg", "pair.mpo"}) {
    const std::optional<files::ExifDirectories> exif = written(name);
    ASSERT_TRUE(exif.has_value()) << name;
    EXPECT_EQ(fixtures::FieldText(fixtures::FindField(exif->exif, 0x9003)), "2024:05:06 07:08:09");
  }

  EXPECT_FALSE(dlg.StripMetadata());
  dlg.OnCommand(res::IDM_STRIP_METADATA);
  EXPECT_TRUE(dlg.StripMetadata());
  ASSERT_TRUE(SaveWhole("stripped.jpg").ok());
  services.QueueFileAnswer(true, folder / "stripped.mpo");
  dlg.OnCommand(res::IDM_EXPORT_STEREO);
  EXPECT_FALSE(written("stripped.jpg").has_value());
  EXPECT_FALSE(written("stripped.mpo").has_value());
}

// Ctrl+E asks for a name and writes the kind its suffix names; before the
// 3D picture is created it explains what to do instead.
TEST_F(ExportCommandsTest, ExportWritesTheAlignedPair) {
  EXPECT_EQ(app::CommandForKey(app::Key::E, app::kCtrl), res::IDM_EXPORT_STEREO);
  services.QueueFileAnswer(true, folder / "pair.mpo");
  dlg.OnCommand(res::IDM_EXPORT_STEREO);
  EXPECT_EQ(services.CountCalls(HeadlessServices::CallKind::Notice), 0);
  const files::StereoLoad load = files::LoadStereoFile(folder / "pair.mpo", 0xFFFFFF);
  ASSERT_EQ(load.status, files::StereoStatus::kPair);
  EXPECT_EQ(load.pair.first->Width(), 37);
  EXPECT_EQ(load.pair.first->Height(), 29);
  EXPECT_EQ(dlg.LastFolder(), folder.path());

  // Moved apart, the pictures leave nothing to export: one notice, no file.
  for (int i = 0; i < 7; ++i) dlg.OnCommand(res::IDC_SHIFT_RIGHT_LARGE);
  services.QueueFileAnswer(true, folder / "apart.jps");
  dlg.OnCommand(res::IDM_EXPORT_STEREO);
  EXPECT_EQ(services.CountCalls(HeadlessServices::CallKind::Notice), 1);
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"pair.mpo"}));
}

// An export whose write fails names the cause in the notice's details, as
// the 3D picture's save does.
TEST_F(ExportCommandsTest, AFailedExportGivesItsCauseInTheNoticesDetails) {
  services.QueueFileAnswer(true, folder / "none/pair.mpo");
  dlg.OnCommand(res::IDM_EXPORT_STEREO);
  EXPECT_EQ(services.CountCalls(HeadlessServices::CallKind::Notice), 1);
  std::vector<std::string> details;
  for (const auto& call : services.Log())
    if (call.kind == HeadlessServices::CallKind::NoticeDetails) details.push_back(call.text);
  EXPECT_EQ(details, std::vector<std::string>{"Bunday papka yo'q."});
  EXPECT_TRUE(folder.List().empty());
}

}  // namespace
