// The window's guide, its kept settings and its recent pairs, on Qt's
// offscreen platform. The settings file is always one in a temporary
// folder: the tests never read or write the user's own.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "ModalDriver.h"
#include "app/ComposerDlg.h"
#include "app/Settings.h"
#include "qthost/ComposerWindow.h"
#include "qthost/HelpWindow.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"

using qthost::ComposerWindow;

namespace {

QString WritePicture(const QTemporaryDir& dir, const QString& name) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(qRgb(90, 140, 200));
  const QString path = dir.filePath(name);
  return picture.save(path) ? path : QString();
}

}  // namespace

class HelpAndSettingsTest : public QObject {
  Q_OBJECT
 private slots:
  // F1 opens the guide in a window of the program (no desktop browser),
  // once however often it is asked for; it covers the window's commands,
  // keys and lines; the composer closes it when it goes.
  void HelpOpensInAWindowOfTheProgram() {
    ComposerWindow w;
    w.show();
    w.RunCommand(res::ID_HELP);
    w.RunCommand(res::ID_HELP);
    qthost::HelpWindow* help = w.Services().HelpView();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Tavrin – Yordam"));
    QCOMPARE(w.findChildren<qthost::HelpWindow*>().size(), 1);
    const QString text = help->Browser().toPlainText();
    for (const char* term :
         {"Avtomatik tekislash", "Chuqurlik: P%", "Siljish: X, Y px", "Lupa", "g'ildirak", "4:1", "Anaglif",
          "Dubois", "MPO", "JPS", "tashlash", "Ctrl+Y", "Ctrl+E", "Eksport stereo juftlik", "Oxirgi juftliklar",
          "tavrin-cli", "--auto", "Esc"}) {
      QVERIFY2(text.contains(QString::fromUtf8(term)), term);
    }
    w.Composer().OnDestroy();
    QVERIFY(!help->isVisible());
  }

  // What a run kept is where the next starts, and what it ends with is
  // kept for the next.
  void SettingsAreReadAtStartAndWrittenAtTheEnd() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("tavrin/settings").toStdString();
    const app::SettingsFile file(path);
    app::Settings kept;
    kept.colourMode = compose::AnaglyphMode::Dubois;
    kept.loupeZoom = 4;
    kept.depthMarkers = true;
    kept.recentPairs.Add({"/pictures/stereo.mpo"});
    QVERIFY(file.Write(kept));
    {
      ComposerWindow w;
      w.KeepSettingsIn(file);
      QCOMPARE(w.Composer().m_anaglyphMode, compose::AnaglyphMode::Dubois);
      QVERIFY(w.MenuAction(res::IDM_MODE_DUBOIS)->isChecked());
      QCOMPARE(w.Loupe().Zoom(), 4);
      QVERIFY(w.MenuAction(res::IDM_VIEW_DEPTH_POINTS)->isChecked());
      // The kept mode is the start, not a step to undo.
      w.RunCommand(res::ID_EDIT_UNDO);
      QCOMPARE(w.Composer().m_anaglyphMode, compose::AnaglyphMode::Dubois);
      QCOMPARE(w.Composer().Recent().Entries(), kept.recentPairs.Entries());
      w.RunCommand(res::IDM_MODE_HALF);
      w.RunCommand(res::IDM_VIEW_DEPTH_POINTS);
      w.resize(1100, 760);
    }
    const app::Settings read = file.Read();
    QCOMPARE(read.colourMode, std::optional(compose::AnaglyphMode::HalfColour));
    QCOMPARE(read.loupeZoom, std::optional(4));
    QCOMPARE(read.depthMarkers, std::optional(false));
    QVERIFY(read.window.has_value());
    QCOMPARE(read.window->Width(), 1100);
    QCOMPARE(read.recentPairs.Entries(), kept.recentPairs.Entries());
  }

  // "Oxirgi juftliklar" lists the pairs newest first and opens the one
  // chosen; a file gone since leaves the list with a notice.
  void RecentPairsOpenFromTheFileMenu() {
    QTemporaryDir dir;
    const QString left = WritePicture(dir, "yoz_L.bmp"), right = WritePicture(dir, "yoz_R.bmp");
    const QString other = WritePicture(dir, "boshqa.bmp");
    ComposerWindow w;
    QMenu& recent = w.RecentMenu();
    emit recent.aboutToShow();
    QCOMPARE(recent.actions().size(), 1);
    QVERIFY(!recent.actions()[0]->isEnabled());  // "(bo'sh)"

    QVERIFY(w.Composer().OpenPaths({right.toStdString(), left.toStdString()}));
    QVERIFY(w.Composer().OpenPaths({other.toStdString(), right.toStdString()}));
    emit recent.aboutToShow();
    QStringList texts;
    for (QAction* action : recent.actions()) texts.append(action->text());
    QCOMPARE(texts, (QStringList{"&1 boshqa.bmp + yoz_R.bmp", "&2 yoz_L.bmp + yoz_R.bmp"}));

    recent.actions()[1]->trigger();
    emit recent.aboutToShow();
    QCOMPARE(recent.actions()[0]->text(), QString("&1 yoz_L.bmp + yoz_R.bmp"));

    QVERIFY(QFile::remove(other));
    QString notice;
    WhenModalOpens([&](QWidget& box) {
      notice = static_cast<QMessageBox&>(box).text();
      box.close();
    });
    recent.actions()[1]->trigger();
    QVERIFY(notice.startsWith("Fayl topilmadi"));
    QVERIFY(notice.endsWith(other));
    emit recent.aboutToShow();
    QCOMPARE(recent.actions().size(), 1);
  }
};

QTEST_MAIN(HelpAndSettingsTest)
#include "HelpAndSettingsTest.moc"
