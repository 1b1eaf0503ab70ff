/*
 * Drives a composer dialog in process against headless window services, as a user would. It sizes
 * the window, answers both open dialogs, creates the 3D picture, presses the requested commands
 * and chooses a frame. Then it either saves through the save dialog or writes the painted
 * composite pane directly. Each dialog answer is queued on the services before the command that
 * asks for it.
 */
#include "ComposerRoute.h"

#include <gtest/gtest.h>

#include "app/ComposerDlg.h"
#include "support/HeadlessServices.h"
#include "files/PictureWriter.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace clitest {
namespace {

// Finds the smallest client width whose truncated three quarters reaches the pane's width. For
// example, a pane of 301 gives 402, because 401*75/100 is only 300.
void OpenWindowFor(app::CComposerDlg& dlg, app::HeadlessServices& services, draw::Size pane) {
  // The composite pane is three quarters of the client's width, truncated,
  // and its height less one.
  int width = pane.width;
  while (width * 75 / 100 < pane.width) ++width;
  services.SetClientSize(width, pane.height + 1);
  dlg.OnInitDialog();
  dlg.OnSize(app::kSizeRestored, width, pane.height + 1);
  dlg.OnSize(app::kSizeMaximized, width, pane.height + 1);
}

void Press(app::CComposerDlg& dlg, app::HeadlessServices& services, const std::string& first,
           const std::string& second, const std::string& output, const Presses& p) {
  if (p.pane) OpenWindowFor(dlg, services, *p.pane);
  services.QueueFileAnswer(true, first);
  dlg.OnCommand(res::IDC_OPEN_FIRST);
  services.QueueFileAnswer(true, second);
  dlg.OnCommand(res::IDC_OPEN_SECOND);
  dlg.OnCommand(res::IDC_CREATE_3D);
  ASSERT_EQ(dlg.m_created, 1);
  for (int id : p.commands) dlg.OnCommand(id);
  if (p.frame) dlg.ChooseSaveFrame(p.frame);
  if (p.pane) dlg.OnPaint();

  // With a pane and no region, the painted pane surface is saved directly after checking its size.
  if (p.pane && !p.region) {
    draw::Bitmap* pane = services.GetPaneSurface(res::IDC_COMPOSITE_PANE);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ((draw::Size{pane->Width(), pane->Height()}), *p.pane);
    ASSERT_TRUE(files::WritePictureFile(pane, output).ok());
    return;
  }
  // A region chooses the mark button, and no region chooses saving the whole picture.
  services.QueueDialogPress(p.region ? res::IDC_SAVEWHOLE_MARK : res::IDC_SAVEWHOLE_SAVE);
  services.QueueFileAnswer(true, output);
  dlg.OnCommand(res::IDC_SAVE_3D);
  if (p.region) {
    const draw::Rect pane = services.GetControlRect(res::IDC_COMPOSITE_PANE);
    const std::array<int, 4>& r = *p.region;
    // The array r holds x0,y0,x1,y1 relative to the pane, and each corner is a move followed by a
    // click.
    for (int corner = 0; corner < 2; ++corner) {
      dlg.OnMouseMove(pane.left + r[2 * corner], pane.top + r[2 * corner + 1]);
      dlg.OnLButtonDown(pane.left + r[2 * corner], pane.top + r[2 * corner + 1]);
    }
  }
  // No notice shown means the save raised no error.
  ASSERT_EQ(services.CountCalls(app::HeadlessServices::CallKind::Notice), 0);
}

}  // namespace

void ComposeInProcess(const std::string& first, const std::string& second, const std::string& output,
                      const Presses& presses) {
  app::HeadlessServices services(presses.background.value_or(draw::kDialogFaceColor));
  app::CComposerDlg dlg(services);
  Press(dlg, services, first, second, output, presses);
}

}  // namespace clitest
