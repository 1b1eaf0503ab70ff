#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "res/ResourceIds.h"
#include "support/AddressSpace.h"
#include "support/ComposerFixture.h"

namespace {

using testsupport::MakePicture;
using testsupport::PatternWord;
using testsupport::PutPicture;
using testsupport::Slot;

// Window services whose first preview pane cannot be had for lack of memory.
class StarvedServices : public app::HeadlessServices {
 public:
  draw::Bitmap* GetPaneSurface(int paneId) override {
    if (paneId == res::IDC_FIRST_PANE) throw std::bad_alloc();
    return HeadlessServices::GetPaneSurface(paneId);
  }
};

TEST(OutOfMemory, PaintGoesOnWithTheOtherPanesAndEndsTheBusyCursor) {
  StarvedServices services;
  app::CComposerDlg dlg(services);
  services.SetClientSize(824, 560);
  dlg.OnSize(app::kSizeRestored, 824, 560);
  dlg.OnSize(app::kSizeRestored, 824, 560);
  PutPicture(dlg, Slot::First, MakePicture(40, 30, PatternWord));
  PutPicture(dlg, Slot::Second, MakePicture(40, 30, PatternWord));
  dlg.OnCommand(res::IDC_CREATE_3D);
  EXPECT_NO_THROW(dlg.OnPaint());
  EXPECT_EQ(services.WaitCursorDepth(), 0);
  // The starved pane keeps its rescale flag for a later paint; the others
  // were painted.
  EXPECT_EQ(dlg.m_firstRescale, 1);
  EXPECT_EQ(dlg.m_secondRescale, 0);
  EXPECT_EQ(dlg.m_compositeDirty, 0);
}

#ifndef TAVRIN_UNDER_ASAN
using testsupport::MappedBytes;

// A real shortage inside the pipeline, in a child process whose address space
// is capped just above what it holds: the layers of two 9-megapixel pictures
// need working arrays far larger than the cap allows.
void PaintWithTooLittleMemory() {
  app::HeadlessServices services;
  app::CComposerDlg dlg(services);
  services.SetClientSize(824, 560);
  dlg.OnSize(app::kSizeRestored, 824, 560);
  dlg.OnSize(app::kSizeRestored, 824, 560);
  PutPicture(dlg, Slot::First, MakePicture(3000, 3000, PatternWord));
  PutPicture(dlg, Slot::Second, MakePicture(3000, 3000, PatternWord));
  dlg.OnCommand(res::IDC_CREATE_3D);
  dlg.OnCommand(res::IDC_ROTATE_CW_SMALL);
  const rlimit cap{MappedBytes() + (24u << 20), RLIM_INFINITY};
  if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(3);
  dlg.OnPaint();
  // Still running, the busy cursor gone, and no switch left that would turn
  // a preview.
  const bool sane = services.WaitCursorDepth() == 0 && dlg.m_applyRotate == 0 &&
                    dlg.m_scale == dlg.compositeRecord().compositeScale;
  _exit(sane ? 0 : 1);
}
#endif

TEST(OutOfMemoryDeathTest, ShortageInThePipelineDoesNotEndTheProgram) {
#ifdef TAVRIN_UNDER_ASAN
  GTEST_SKIP() << "an address-space cap does not mix with the address sanitizer";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PaintWithTooLittleMemory(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
