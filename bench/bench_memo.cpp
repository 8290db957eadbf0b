// Keystroke to finished repaint on a 100,000-line document, word wrap on and off: the colouring
// editor against a plain text edit holding the same text, timed in the same run. Also times the
// first caret-row count at the end of the document, which lays out every line above it once.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "editor/TMemo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Lines = 100000;
constexpr int Samples = 400;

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

struct Timing {
    double median;
    double p99;
};

// One keystroke (alternately a letter and Backspace) and the repaint it asks for, in milliseconds.
Timing TimeKeystrokes(QPlainTextEdit& edit)
{
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = -20; i < Samples; ++i) {
        timer.start();
        QTest::keyClick(&edit, i % 2 ? Qt::Key_Backspace : Qt::Key_A);
        QCoreApplication::processEvents();
        if (i >= 0)
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

void CaretToMiddle(QPlainTextEdit& edit)
{
    QTextCursor cursor(edit.document()->findBlockByNumber(Lines / 2));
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

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString text = Document();
    for (bool wrap : {true, false}) {
        TMemo memo;
        Prepare(memo, wrap, text);
        QElapsedTimer timer;
        timer.start();
        memo.moveCursor(QTextCursor::End);
        const int row = memo.CaretLine();
        const double firstCount = double(timer.nsecsElapsed()) / 1e6;
        CaretToMiddle(memo);
        const Timing coloured = TimeKeystrokes(memo);
        memo.hide();

        QPlainTextEdit plain;
        Prepare(plain, wrap, text);
        const Timing baseline = TimeKeystrokes(plain);

        std::printf("word wrap %s: keystroke to repaint median %.2f ms, p99 %.2f ms; plain edit median %.2f ms, "
                    "p99 %.2f ms; ratio of medians %.2f\n",
                    wrap ? "on " : "off", coloured.median, coloured.p99, baseline.median, baseline.p99,
                    coloured.median / baseline.median);
        std::printf("word wrap %s: first caret row at the end (row %d) took %.0f ms\n", wrap ? "on " : "off", row,
                    firstCount);
    }
}
