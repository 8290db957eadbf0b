/*
 * Checks how a progress value and its maximum become a status text in kilobytes and a bar
 * position. Each row goes through ov::ProgressChange() once and both results are compared; an
 * empty text means that the old one stays.
 */
#include "browser/Progress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void progressChange_data();
    void progressChange();
};

void TestProgress::progressChange_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<int>("barPosition");

    QTest::newRow("a quarter: 512 of 2048 sets the bar to 25")
        << 512 << 2048 << u"Прочитано 0 Kбайт из 2"_s << 25;
    QTest::newRow("1 of 1 leaves the bar at 1") << 1 << 1 << u"Прочитано 0 Kбайт из 0"_s << 1;
    QTest::newRow("finished load (-1) drops the bar to 1, text kept") << -1 << 100 << QString() << 1;
    QTest::newRow("nothing read yet (0 of 100) rests at 1, text kept") << 0 << 100 << QString() << 1;
    QTest::newRow("engine percent 40 read as 40 of 100") << 40 << 100 << u"Прочитано 0 Kбайт из 0"_s << 40;
    // 3146751 / 1024 gives 3072, the remaining 1023 bytes being dropped, and 3146751 * 100 /
    // 4194304 gives 75.
    QTest::newRow("kilobytes truncate: 3 MB of 4 MB")
        << 3 * 1024 * 1024 + 1023 << 4 * 1024 * 1024 << u"Прочитано 3072 Kбайт из 4096"_s << 75;
    QTest::newRow("unknown maximum (0) rests at 1 but writes the text")
        << 5000 << 0 << u"Прочитано 4 Kбайт из 0"_s << 1;
    // 2'000'000'000 * 100 does not fit in a 32-bit int, so the percentage needs wider arithmetic;
    // the true quotient, 95.2, is cut to 95.
    QTest::newRow("counts near the int limit do not overflow")
        << 2'000'000'000 << 2'100'000'000 << u"Прочитано 1953125 Kбайт из 2050781"_s << 95;
}

void TestProgress::progressChange()
{
    QFETCH(int, progress);
    QFETCH(int, maximum);
    QFETCH(QString, statusText);
    QFETCH(int, barPosition);

    const ov::ProgressUpdate update = ov::ProgressChange(progress, maximum);
    QCOMPARE(QString::fromStdString(update.statusText), statusText);
    QCOMPARE(update.barPosition, barPosition);
}

QTEST_APPLESS_MAIN(TestProgress)
#include "tst_progress.moc"
