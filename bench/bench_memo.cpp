// The colouring editor against a plain text edit holding the same text, timed in the same run:
// - keystroke to finished repaint on a 100,000-line document, word wrap on and off;
// - keystroke to finished repaint at the end of one line of 100,000 characters (a large page
//   joined for the site) and of 1,000,000 characters, word wrap on;
// - twenty keys that arrive together at the end of the 1,000,000-character line (a burst of
//   typing or key repeat) until all of them show;
// - the caret row after a jump to the end of the 100,000 lines, until the status panel shows it;
// - keys typed at a person's pace into the main window on the 100,000 lines, with the work that
//   waits for a pause in typing (markup check, recovery copy, spelling) running between them:
//   from the moment each key is due until it is in and painted, so a key that arrives while that
//   work holds the event loop counts the wait.
// The editor reports to a status bar, as in the main window. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise. Arguments choose the parts: keys, longline, caret, window
// (default all).

#include "BenchProcess.h"
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#include "widgets/PanelStatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Lines = 100000;

QString Document()
{
    const QStringList rows{u"^url^http://orvanta.mobi/forum/2009^Форум^ и ещё немного текста ^br^"_s,
                           u"Text 2009, ^jpg15^Кот^ ^u^user^"_s,
                           u"^run^scroll^left^Бегущая строка со словами, которая длиннее ширины окна и потому "
                           u"переносится на вторую строку экрана^"_s,
                           QString()};
    QStringList lines;
    lines.reserve(Lines);
    for (int i = 0; i < Lines; ++i)
        lines << rows[i % rows.size()];
    return lines.join(u'\n');
}

QString OneLongLine(int length)
{
    QString line;
    line.reserve(length + 16);
    while (line.size() < length)
        line += u"^url^Текст 2009 слово "_s;
    line.truncate(length);
    return line;
}

struct Timing {
    double median;
    double p99;
};

Timing Summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

// One keystroke (alternately a letter and Backspace) and the repaint it asks for, in milliseconds.
Timing TimeKeystrokes(QPlainTextEdit& edit, int samples)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = -std::min(20, samples / 4); i < samples; ++i) {
        timer.start();
        QTest::keyClick(&edit, i % 2 ? Qt::Key_Backspace : Qt::Key_A);
        QCoreApplication::processEvents();
        if (i >= 0)
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Summary(std::move(times));
}

// Keys at a person's pace: three quick ones, then pauses past the markup check's delay and past
// the recovery copy's. Each is timed from the moment it is due: the event loop runs until then,
// and whatever it is doing when the moment comes, the key waits for.
Timing TimeKeysAtPace(QWidget& edit, int samples)
{
    constexpr int GapsMs[] = {40, 40, 40, 300, 1700};
    std::vector<double> times;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < samples; ++i) {
        const qint64 due = clock.nsecsElapsed() + qint64(GapsMs[i % std::size(GapsMs)]) * 1000000;
        while (clock.nsecsElapsed() < due)
            QCoreApplication::processEvents(QEventLoop::AllEvents); // one turn, as in bench_stall
        QTest::keyClick(&edit, i % 2 ? Qt::Key_Backspace : Qt::Key_A);
        QCoreApplication::processEvents();
        times.push_back(double(clock.nsecsElapsed() - due) / 1e6);
    }
    return Summary(std::move(times));
}

void CaretToMiddle(QPlainTextEdit& edit)
{
    QTextCursor cursor(edit.document()->findBlockByNumber(edit.document()->blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(cursor);
}

void Prepare(QPlainTextEdit& edit, bool wrap, const QString& text)
{
    QFont font(u"Lucida Console"_s, 10);
    font.setStyleHint(QFont::TypeWriter);
    edit.setFont(font);
    edit.setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit.resize(695, 480);
    edit.setPlainText(text);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        qFatal("window not exposed");
    CaretToMiddle(edit);
    edit.setFocus();
    QCoreApplication::processEvents();
}

// Keys delivered one after another with no pass of the event loop between them, as a burst of
// typing reaches a window that is still busy; milliseconds until every one is in and painted.
double TimeBurst(QPlainTextEdit& edit, int keys)
{
    const qsizetype before = edit.document()->characterCount();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < keys; ++i)
        QTest::keyClick(&edit, Qt::Key_A);
    while (edit.document()->characterCount() < before + keys)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The editor as the main window has it: reporting to a status bar.
struct LinkedMemo {
    PanelStatusBar bar{{{450, Qt::AlignLeft}, {50, Qt::AlignHCenter}, {50, Qt::AlignHCenter}}};
    TMemo memo;
    LinkedMemo() { memo.setStatusLink(&bar); }
};

void ReportKeys(const char* what, Timing coloured, Timing baseline)
{
    std::printf("%s: keystroke to repaint median %.2f ms, p99 %.2f ms; plain edit median %.2f ms, p99 %.2f ms; "
                "ratio of medians %.2f\n",
                what, coloured.median, coloured.p99, baseline.median, baseline.p99, coloured.median / baseline.median);
}

void BenchKeys(const QString& text, bool wrap, int samples, const char* what)
{
    Timing coloured;
    {
        LinkedMemo linked;
        Prepare(linked.memo, wrap, text);
        coloured = TimeKeystrokes(linked.memo, samples);
    }
    QPlainTextEdit plain;
    Prepare(plain, wrap, text);
    ReportKeys(what, coloured, TimeKeystrokes(plain, samples));
}

void BenchBurst(const QString& text, int keys)
{
    double coloured = 0;
    {
        LinkedMemo linked;
        Prepare(linked.memo, true, text);
        QTest::keyClick(&linked.memo, Qt::Key_End, Qt::ControlModifier);
        coloured = TimeBurst(linked.memo, keys);
    }
    QPlainTextEdit plain;
    Prepare(plain, true, text);
    QTest::keyClick(&plain, Qt::Key_End, Qt::ControlModifier);
    const double baseline = TimeBurst(plain, keys);
    std::printf("%d keys together at the end of a %lld-character line: %.0f ms until all are in; plain edit %.0f ms\n",
                keys, qlonglong(text.size()), coloured, baseline);
}

void BenchWindowKeys(const QString& text, int samples)
{
    Timing window;
    {
        const BenchFolder folder; // the window's settings and recovery copy
        TForm1 form(QUrl(u"about:blank"_s));
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("window not exposed");
        form.editor->setPlainText(text);
        CaretToMiddle(*form.editor);
        window = TimeKeysAtPace(*form.editor, samples);
    }
    QPlainTextEdit plain;
    Prepare(plain, true, text);
    ReportKeys("main window, keys at a person's pace, 100,000 lines", window, TimeKeysAtPace(plain, samples));
}

// From the jump to the end until the caret panel shows the exact row, events running meanwhile.
void BenchCaretRow(const QString& text, bool wrap)
{
    QString exact;
    {
        // The rows as a plain text edit lays out every block.
        QPlainTextEdit reference;
        Prepare(reference, wrap, text);
        QAbstractTextDocumentLayout* layout = reference.document()->documentLayout();
        for (QTextBlock b = reference.document()->begin(); b.isValid(); b = b.next())
            layout->blockBoundingRect(b);
        const QTextBlock last = reference.document()->lastBlock();
        exact = QString::number(last.firstLineNumber() + last.layout()->lineCount());
    }
    LinkedMemo linked;
    Prepare(linked.memo, wrap, text);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&linked.memo, Qt::Key_End, Qt::ControlModifier);
    const double keyMs = double(timer.nsecsElapsed()) / 1e6;
    while (linked.bar.panelText(1) != exact)
        QCoreApplication::processEvents();
    std::printf("word wrap %s: jump to the end (row %s): key %.1f ms, %.1f ms in all until the panel is exact\n",
                wrap ? "on " : "off", qPrintable(exact), keyMs, double(timer.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char* argv[])
{
    StartLikeTheProgram();
    QApplication app(argc, argv);
    const QStringList parts =
        argc > 1 ? app.arguments().mid(1) : QStringList{u"keys"_s, u"longline"_s, u"caret"_s, u"window"_s};
    if (parts.contains(u"keys"_s)) {
        const QString text = Document();
        BenchKeys(text, true, 400, "100,000 lines, word wrap on ");
        BenchKeys(text, false, 400, "100,000 lines, word wrap off");
    }
    if (parts.contains(u"longline"_s)) {
        BenchKeys(OneLongLine(100000), true, 40, "100,000-character line, word wrap on");
        BenchKeys(OneLongLine(1000000), true, 10, "1,000,000-character line, word wrap on");
        BenchBurst(OneLongLine(1000000), 20);
    }
    if (parts.contains(u"caret"_s)) {
        const QString text = Document();
        BenchCaretRow(text, true);
        BenchCaretRow(text, false);
    }
    if (parts.contains(u"window"_s))
        BenchWindowKeys(Document(), 60);
}
