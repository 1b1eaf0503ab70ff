/*
 * Checks that running short of address space while opening a big picture or saving a full-size 3D
 * picture leaves the composer running. Each scenario runs in a death-test child. The child first
 * builds a composer on headless services and loads or creates its pictures with memory unlimited.
 * It then caps the address space and drives one command. The child reports through its exit code:
 * 0 when the state is right, 1 when it is not, 3 when the cap could not be set. A crash or abort
 * in the child therefore counts as a failure too.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "support/AddressSpace.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "files/SaveResult.h"
#include "res/SaveResultText.h"
#include "res/ResourceIds.h"

namespace {

using testsupport::MakePicture;
using testsupport::PatternWord;

#ifndef TAVRIN_UNDER_ASAN
using testsupport::MappedBytes;

// From here on the process may take only a little more memory than it has.
void CapMemory() {
  // The soft limit is what is mapped already plus 24 MB (24 << 20). The hard limit stays infinite,
  // so only later allocations of this process are squeezed.
  const rlimit cap{MappedBytes() + (24u << 20), RLIM_INFINITY};
  // Exit code 3 differs from the scenarios' 0 and 1, so a cap that was never set shows as its own
  // failure and not as a run with no shortage.
  if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(3);
}

// Pictures of 4000 x 4000 need 64 MB each: far more than the cap leaves.
void OpenWithTooLittleMemory() {
  fixtures::TempFolder folder;
  const std::string bmp = folder.Write("big.bmp", fixtures::MakeBmp24(4000, 4000, [](int x, int) { return x * 0x10101u; }));
  const std::string jpg = folder.Write("big.jpg", fixtures::MakeJpeg(4000, 4000, [](int, int) { return 0x406080u; }, {50, false, false, 0, false}));
  app::HeadlessServices services;
  app::CComposerDlg dlg(services);
  testsupport::PutPicture(dlg, testsupport::Slot::First, MakePicture(40, 30, PatternWord));
  const draw::HBITMAP before = dlg.m_firstOriginal.m_hObject;
  // The cap comes after the fixture files, the dialog and the 40 x 30 picture already exist, so
  // only the two opens run short.
  CapMemory();
  // Each open takes one queued file answer: first the BMP, then the JPEG, both into the first
  // slot.
  services.QueueFileAnswer(true, bmp);
  dlg.OnCommand(res::IDC_OPEN_FIRST);
  services.QueueFileAnswer(true, jpg);
  dlg.OnCommand(res::IDC_OPEN_FIRST);
  // The child passes only if the first slot still holds the same 40 x 30 bitmap handle. _exit ends
  // it at once without running destructors.
  _exit(dlg.m_firstOriginal.m_hObject == before && dlg.m_firstOriginal.m_hObject->Width() == 40 ? 0 : 1);
}

void SaveWithTooLittleMemory() {
  fixtures::TempFolder folder;
  app::HeadlessServices services;
  app::CComposerDlg dlg(services);
  services.SetClientSize(824, 560);
  // OnSize is called twice because, as the layout tests show, the first size notification only
  // counts and the second places the controls.
  dlg.OnSize(app::kSizeRestored, 824, 560);
  dlg.OnSize(app::kSizeRestored, 824, 560);
  testsupport::PutPicture(dlg, testsupport::Slot::First, MakePicture(3000, 3000, PatternWord));
  testsupport::PutPicture(dlg, testsupport::Slot::Second, MakePicture(3000, 3000, PatternWord));
  // Creating and painting build the layers and the composite record while memory is still
  // uncapped.
  dlg.OnCommand(res::IDC_CREATE_3D);
  dlg.OnPaint();
  dlg.m_angle = 3.0;  // the save pass turns the first layer at full size
  CapMemory();
  // The whole-picture dialog gets a Save press, then the file dialog answers with out.png in the
  // temporary folder.
  services.QueueDialogPress(res::IDC_SAVEWHOLE_SAVE);
  services.QueueFileAnswer(true, folder / "out.png");
  dlg.OnCommand(res::IDC_SAVE_3D);
  // Still running, the busy cursor gone, nothing written, and the user told.
  bool told = false;
  // Searches the call log for a notice that contains the out-of-memory save message.
  for (const auto& c : services.Log())
    if (c.kind == app::HeadlessServices::CallKind::Notice &&
        c.text.find(res::SaveErrorText(files::SaveError::kNoMemory)) != std::string::npos)
      told = true;
  _exit(told && services.WaitCursorDepth() == 0 && folder.List().empty() ? 0 : 1);
}
#endif

TEST(FilesOutOfMemoryDeathTest, ShortageWhileOpeningOrSavingDoesNotEndTheProgram) {
#ifdef TAVRIN_UNDER_ASAN
  GTEST_SKIP() << "an address-space cap does not mix with the address sanitizer";
#else
  // The threadsafe style re-executes the test binary for each death test, so every cap lands in a
  // fresh child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenWithTooLittleMemory(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(SaveWithTooLittleMemory(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
