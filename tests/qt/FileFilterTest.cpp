/*
 * Checks, one data row at a time, that qthost::ToQtNameFilters turns a bar-separated filter string
 * into Qt's name-filter list; the _data slot fills the table and the test slot compares each
 * result with its row's expected list.
 */
#include <QtTest>

#include "qthost/FileFilter.h"

class FileFilterTest : public QObject {
  Q_OBJECT
 private slots:
  void TurnsTheProgramsFilterIntoQtsForm_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // The description is kept whole and its semicolon-separated patterns follow in parentheses,
    // joined by spaces.
    QTest::newRow("the picture filter")
        << "Images (*.bmp, *.gif, *.jpeg, *.jpg)|*.bmp;*.gif;*.jpeg;*.jpg||"
        << QStringList{"Images (*.bmp, *.gif, *.jpeg, *.jpg) (*.bmp *.gif *.jpeg *.jpg)"};
    QTest::newRow("two entries") << "Bitmaps|*.bmp|All|*.*||" << QStringList{"Bitmaps (*.bmp)", "All (*.*)"};
    QTest::newRow("no closing bars") << "JPEG|*.jpg" << QStringList{"JPEG (*.jpg)"};
    QTest::newRow("empty") << "" << QStringList{};
    // A description with no patterns after its bar yields no entry at all.
    QTest::newRow("description without patterns") << "Images|" << QStringList{};
  }
  void TurnsTheProgramsFilterIntoQtsForm() {
    QFETCH(QString, filter);
    QTEST(qthost::ToQtNameFilters(filter.toStdString()), "expected");
  }
};

QTEST_MAIN(FileFilterTest)
#include "FileFilterTest.moc"
