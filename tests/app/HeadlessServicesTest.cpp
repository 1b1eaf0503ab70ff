/*
 * Specifies how HeadlessServices answers the composer's platform calls without a screen. Modal
 * dialogs and file dialogs consume queued presses and answers in order. Invalidations gather into
 * one update rectangle, which DefaultPaint clears. Every call is appended to a log that tests read
 * by kind and text.
 */
#include <gtest/gtest.h>

#include "support/HeadlessServices.h"
#include "dialogs/Dialogs.h"
#include "draw/Color.h"
#include "draw/Paint.h"
#include "res/ResourceIds.h"

namespace {

using app::HeadlessServices;
using Kind = HeadlessServices::CallKind;

TEST(HeadlessServices, ModalDialogsTakeOneQueuedPressEachAndOtherwiseCancel) {
  HeadlessServices services;
  // Presses are queued ahead, and each DoModal takes the oldest one.
  services.QueueDialogPress(res::IDC_SAVEWHOLE_MARK);
  services.QueueDialogPress(res::IDC_SAVEWHOLE_SAVE);

  dialogs::CSaveWhole first;
  EXPECT_EQ(first.DoModal(services), res::IDOK);
  // The mark button gives choice 2 and the save button gives choice 1. A dialog with no press left
  // ends as IDCANCEL with choice 0.
  EXPECT_EQ(first.m_choice, 2);
  dialogs::CSaveWhole second;
  second.DoModal(services);
  EXPECT_EQ(second.m_choice, 1);
  dialogs::CSaveWhole third;
  EXPECT_EQ(third.DoModal(services), res::IDCANCEL);
  EXPECT_EQ(third.m_choice, 0);

  // A press the dialog does not know leaves it to end as cancelled.
  services.QueueDialogPress(12345);
  dialogs::CErrSav howTo;
  EXPECT_EQ(howTo.DoModal(services), res::IDCANCEL);

  // Every DoModal is recorded by its template id, the cancelled ones included, and the unknown
  // press was consumed as well.
  EXPECT_EQ(services.DialogsShown(),
            (std::vector<int>{res::IDD_SAVEWHOLE, res::IDD_SAVEWHOLE, res::IDD_SAVEWHOLE, res::IDD_ERRSAV}));
  EXPECT_EQ(services.PendingDialogPresses(), 0u);
}

TEST(HeadlessServices, FileDialogsAnswerInOrderAndAddTheDefaultExtension) {
  HeadlessServices services;
  // The first path has no extension, so the default one is appended. The second already ends in
  // .bmp and is kept as it is, even though a folder name holds a dot. The third is a cancel.
  services.QueueFileAnswer(true, "/tmp/pair/left");
  services.QueueFileAnswer(true, "/tmp/pair.v2/right.bmp");
  services.QueueFileAnswer(false, "/ignored");
  app::FileDialogRequest save;
  save.save = true;
  save.defaultExtension = "jpg";

  std::string path = "stale";
  EXPECT_TRUE(services.RunFileDialog(save, path));
  EXPECT_EQ(path, "/tmp/pair/left.jpg");
  EXPECT_TRUE(services.RunFileDialog(save, path));
  EXPECT_EQ(path, "/tmp/pair.v2/right.bmp");
  EXPECT_FALSE(services.RunFileDialog(save, path));
  // A cancelled answer clears the output path instead of leaving the previous one in it.
  EXPECT_EQ(path, "");
  // Nothing queued: cancelled.
  EXPECT_FALSE(services.RunFileDialog(app::FileDialogRequest{}, path));
  // Four calls are logged: the three queued answers and the call made with an empty queue.
  EXPECT_EQ(services.CountCalls(Kind::FileDialog), 4);
}

TEST(HeadlessServices, InvalidationsAccumulateIntoTheUpdateRectangleUntilPainted) {
  HeadlessServices services;
  services.SetClientSize(300, 200);
  // The pane sits at client (1, 1), so pane coordinates are client coordinates less one.
  services.SetControlPos(res::IDC_COMPOSITE_PANE, 1, 1, 100, 80);
  EXPECT_EQ(services.GetUpdateRect(), draw::Rect{});
  services.InvalidateRect(draw::Rect{2, 2, 10, 10});
  services.InvalidateRect(draw::Rect{50, 5, 60, 70});
  // The update rectangle is the union of both invalidations: (2,2)-(10,10) and (50,5)-(60,70) give
  // (2,2)-(60,70).
  EXPECT_EQ(services.GetUpdateRect(), (draw::Rect{2, 2, 60, 70}));

  draw::Bitmap* pane = services.GetPaneSurface(res::IDC_COMPOSITE_PANE);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->Width(), 100);
  draw::FillSolidRect(*pane, draw::Rect{0, 0, 100, 80}, 0x123456);
  services.DefaultPaint();
  EXPECT_EQ(services.GetUpdateRect(), draw::Rect{});
  // Erased only where invalid (pane (1, 1) is client (2, 2)), framed where met.
  EXPECT_EQ(draw::GetPixel(*pane, 1, 1), draw::kDialogFaceColor);
  EXPECT_EQ(draw::GetPixel(*pane, 20, 20), 0x123456u);
  EXPECT_EQ(draw::GetPixel(*pane, 0, 40), 0u);
  // Painting does not clear the history, so both invalidations stay in the log.
  EXPECT_EQ(services.Invalidations().size(), 2u);
}

TEST(HeadlessServices, RecordsWaitCursorHelpNoticesAndTheEndOfTheModalLoop) {
  HeadlessServices services;
  // Wait-cursor calls nest: the depth rises on Begin and falls on End.
  services.BeginWaitCursor();
  EXPECT_EQ(services.WaitCursorDepth(), 1);
  services.EndWaitCursor();
  EXPECT_EQ(services.WaitCursorDepth(), 0);
  services.OpenHelp();
  EXPECT_TRUE(services.HelpOpen());
  services.ShowNotice("Tavrin", "Xato");
  EXPECT_FALSE(services.ModalLoopEnded());
  services.EndModalLoop(res::IDCANCEL);
  EXPECT_TRUE(services.ModalLoopEnded());
  EXPECT_EQ(services.ModalResult(), res::IDCANCEL);
  // The five entries are Begin, End, help, notice and end of the modal loop. The notice is logged
  // as its title and text joined by a newline.
  ASSERT_EQ(services.Log().size(), 5u);
  EXPECT_EQ(services.Log()[3].text, "Tavrin\nXato");
  EXPECT_STREQ(app::CallKindName(services.Log()[4].kind), "EndModalLoop");
}

}  // namespace
