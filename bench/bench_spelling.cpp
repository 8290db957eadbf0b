// The spelling check of a 1 MB Russian page (or as many MB as the argument gives) with the
// installed dictionaries (hunspell-ru, hunspell-en-us):
// - the dictionaries' load, then the whole-page check with an empty memory of words, and again
//   with the words of the first check remembered (the check after an edit), beside the time the
//   words alone take to be cut out of the page, and the slowest slice of the copy of the page that
//   the window's own thread makes for each check;
// - in an editor with the check switched on and the dictionaries loaded, a page opened: from the
//   end of the pause in typing to the underlines of the rows in view and to those of the whole
//   page, the longest stand-still of the event loop meanwhile (what the check costs the window's
//   own thread at most in one go), and keystroke to repaint just as a check starts against the
//   same with the check off.
// The page: words of the Russian dictionary, more frequent ones more often, one in fifty with two
// letters swapped, a few English words, sentences and lines of about 70 characters, and tags
// with texts and titles. Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "BenchProcess.h"
#include "editor/TMemo.h"
#include "spelling/SpellCheck.h"
#include "spelling/Speller.h"
#include "text/Utf8.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const std::string Dictionaries = "/usr/share/hunspell";
constexpr int PauseMs = 250; // the window's pause before a check

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The words of a dictionary file, without their affix flags.
std::vector<std::u16string> DictionaryWords(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::u16string> words;
    std::string line;
    std::getline(file, line); // the count
    while (std::getline(file, line))
        words.push_back(ov::FromUtf8(line.substr(0, line.find('/'))));
    return words;
}

std::u16string MakePage(std::size_t size)
{
    const std::vector<std::u16string> russian = DictionaryWords(Dictionaries + "/ru_RU.dic");
    const std::vector<std::u16string> english = DictionaryWords(Dictionaries + "/en_US.dic");
    if (russian.empty() || english.empty())
        qFatal("the dictionaries are not installed: apt-get install hunspell-ru hunspell-en-us");
    std::mt19937 random(25);
    std::uniform_real_distribution<double> uniform;
    const auto pick = [&](const std::vector<std::u16string>& words) {
        std::u16string word = words[std::size_t(std::pow(uniform(random), 3) * double(words.size()))];
        if (word.size() > 4 && random() % 50 == 0)
            std::swap(word[2], word[3]);
        return word;
    };
    std::u16string page;
    std::size_t lineStart = 0;
    for (std::size_t n = 0; page.size() < size; ++n) {
        const std::u16string word = random() % 30 == 0 ? pick(english) : pick(russian);
        if (n % 40 == 39)
            page += u"^url^http://orvanta.mobi/forum/^" + word + u" " + pick(russian) + u"^";
        else if (n % 40 == 19)
            page += u"^jpg15^" + word + u"^";
        else
            page += word;
        page += n % 11 == 10 ? u". " : n % 7 == 6 ? u", " : u" ";
        if (page.size() - lineStart > 70) {
            page += u"\n";
            lineStart = page.size();
        }
    }
    page.resize(size);
    return page;
}

void CheckTheCore(const std::u16string& page)
{
    auto start = std::chrono::steady_clock::now();
    ov::Speller speller({Dictionaries});
    const double load = MsSince(start);
    start = std::chrono::steady_clock::now();
    const std::size_t flagged = ov::MisspeltWords(page, speller).size();
    const double cold = MsSince(start);
    start = std::chrono::steady_clock::now();
    ov::MisspeltWords(page, speller);
    const double warm = MsSince(start);
    start = std::chrono::steady_clock::now();
    const std::vector<ov::Span> stretches = ov::ShownStretches(page);
    const double reading = MsSince(start);
    start = std::chrono::steady_clock::now();
    std::size_t words = 0;
    for (const ov::Span stretch : stretches)
        ov::ForEachWord(page, stretch, [&](const ov::ShownWord&) { ++words; });
    const double lexing = MsSince(start);
    std::u16string copy;
    copy.reserve(page.size());
    double slowestSlice = 0;
    for (std::size_t at = 0; at < page.size(); at += SpellCheck::CopySliceChars) {
        start = std::chrono::steady_clock::now();
        copy.append(std::u16string_view(page).substr(at, SpellCheck::CopySliceChars));
        slowestSlice = std::max(slowestSlice, MsSince(start));
    }
    std::printf("the copy of the page the window hands to the check: the slowest slice of %zu characters %.2f ms\n",
                SpellCheck::CopySliceChars, slowestSlice);
    std::printf("dictionaries loaded in %.0f ms (Russian %s, English %s)\n", load,
                speller.Has(ov::Alphabet::Cyrillic) ? "found" : "missing",
                speller.Has(ov::Alphabet::Latin) ? "found" : "missing");
    std::printf("whole check of %zu characters, %zu words, %zu flagged: %.0f ms first, %.0f ms with the words "
                "remembered; of which the page's markup read in %.0f ms and the words cut out in %.0f ms\n",
                page.size(), words, flagged, cold, warm, reading, lexing);
}

// The longest gap between turns of the event loop until `done` holds, at most `ms` milliseconds.
template <class Done>
double LongestStallUntil(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    return double(longest) / 1e6;
}

// Keystroke to finished repaint, each key typed just after the pause that starts a check, so that
// it arrives while the check runs: the median and the slowest of `keys` keys.
std::pair<double, double> KeysAfterPauses(TMemo& memo, int keys)
{
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        QTest::qWait(PauseMs + 10);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&memo, Qt::Key_A);
        memo.viewport()->repaint();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void CheckInTheEditor(const std::u16string& page, std::size_t flagged)
{
    QWidget window;
    auto* memo = new TMemo(&window);
    auto* bar = new PanelStatusBar({{450, Qt::AlignLeft}}, &window);
    QAction toggle;
    toggle.setCheckable(true);
    QAction next;
    SpellingPlaces places = SpellingPlaces::Standard();
    places.dictionaryFolders = {Dictionaries};
    auto* check = new SpellCheck(&window, memo, bar, {&toggle, &next}, places, PauseMs);
    memo->resize(800, 600);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was not shown");
    check->SetOn(true);
    memo->setPlainText(u"превет"_s); // the dictionaries are loaded for the first check
    LongestStallUntil([&] { return !memo->SpellingMarks().isEmpty(); }, 20000);

    memo->setPlainText(QtText(page));
    memo->moveCursor(QTextCursor::Start);
    QElapsedTimer clock;
    clock.start();
    double stall = LongestStallUntil([&] { return !memo->SpellingMarks().isEmpty(); }, 20000);
    const double visibleMs = double(clock.nsecsElapsed()) / 1e6 - PauseMs;
    const auto whole = [&] { return std::size_t(memo->SpellingMarks().size()) == flagged; };
    stall = std::max(stall, LongestStallUntil(whole, 20000));
    const double wholeMs = double(clock.nsecsElapsed()) / 1e6 - PauseMs;
    memo->moveCursor(QTextCursor::End);
    const auto [during, slowestDuring] = KeysAfterPauses(*memo, 20);
    check->SetOn(false);
    const auto [off, slowestOff] = KeysAfterPauses(*memo, 20);
    // The same page opened again with the check off: what the window's other work costs its thread.
    memo->setPlainText(QtText(page));
    const double stallOff = LongestStallUntil([] { return false; }, 2000);

    std::printf("in the editor, from the end of the pause: rows in view underlined after %.0f ms, the whole page "
                "after %.0f ms (%lld marks of %zu); longest stand-still of the event loop meanwhile %.1f ms, "
                "%.1f ms in the 2 s after the same page is opened with the check off\n",
                visibleMs, wholeMs, qlonglong(flagged), flagged, stall, stallOff);
    std::printf("keystroke to repaint just after a pause, median and slowest of 20: %.1f and %.1f ms as a check "
                "starts, %.1f and %.1f ms with the check off\n",
                during, slowestDuring, off, slowestOff);
}

} // namespace

int main(int argc, char* argv[])
{
    StartLikeTheProgram();
    const BenchFolder folder;
    QApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::size_t(std::max(1, std::atoi(argv[1]))) : 1;
    const std::u16string page = MakePage(megabytes << 20);
    CheckTheCore(page);
    ov::Speller speller({Dictionaries});
    CheckInTheEditor(page, ov::MisspeltWords(page, speller).size());
    return 0;
}
