#include "spelling/SpellCheck.h"

#include "editor/TMemo.h"
#include "platform/HeapReuse.h"
#include "platform/ThreadPriority.h"
#include "texts/Strings.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t MostEditsFollowed = 4096; // more edits during one check and its results are dropped

QString Tip(bool russian, bool english)
{
    if (!russian && !english)
        return u"Словари не найдены: установите пакеты hunspell-ru и hunspell-en-us"_s;
    if (!russian)
        return u"Русские слова не проверяются: установите пакет hunspell-ru"_s;
    if (!english)
        return u"Английские слова не проверяются: установите пакет hunspell-en-us"_s;
    return {};
}

} // namespace

SpellingPlaces SpellingPlaces::Standard()
{
    SpellingPlaces places;
    const QString listed = qEnvironmentVariable("DICPATH");
    for (const QString& folder : listed.split(u':', Qt::SkipEmptyParts))
        places.dictionaryFolders.push_back(folder.toStdString());
    if (places.dictionaryFolders.empty())
        places.dictionaryFolders.push_back("/usr/share/hunspell");
    places.wordList = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/dictionary.txt"_s;
    return places;
}

SpellCheck::SpellCheck(QWidget* window, TMemo* memo, PanelStatusBar* bar, const SpellingActions& actions,
                       const SpellingPlaces& places, int pauseMs)
    : QObject(window)
    , window_(window)
    , memo_(memo)
    , bar_(bar)
    , actions_(actions)
    , wordList_(places.wordList)
    , speller_(std::make_shared<LockedSpeller>(places.dictionaryFolders, places.wordList.toStdString()))
    , latest_(std::make_shared<std::atomic<std::uint64_t>>(0))
    , worker_(new QObject)
{
    const bool russian = ov::FindDictionary(places.dictionaryFolders, ov::RussianDictionary).has_value();
    const bool english = ov::FindDictionary(places.dictionaryFolders, ov::EnglishDictionary).has_value();
    available_ = russian || english;
    actions_.toggle->setEnabled(available_);
    actions_.toggle->setToolTip(Tip(russian, english));
    // A menu shows only the tool tips it is told to; no other item of the menu sets one.
    for (QObject* holder : actions_.toggle->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            menu->setToolTipsVisible(true);
    worker_->moveToThread(&thread_);
    thread_.start();
    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    pause_.callOnTimeout(this, &SpellCheck::Start);
    copying_.setSingleShot(true);
    copying_.setInterval(0);
    copying_.callOnTimeout(this, &SpellCheck::CopySlice);
    connect(memo_->document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        if (!Running())
            return;
        copy_.reset();
        copying_.stop();
        edits_.push_back({from, removed, added});
        if (edits_.size() > MostEditsFollowed)
            ++*latest_;
        pause_.start();
    });
    connect(actions_.toggle, &QAction::toggled, this, [this](bool on) {
        wanted_ = on;
        Running() ? Run() : Stop();
    });
    connect(actions_.nextMisspelling, &QAction::triggered, this, &SpellCheck::OnNextMisspelling);
    Stop();
}

SpellCheck::~SpellCheck()
{
    ++*latest_;
    thread_.quit();
    thread_.wait();
    delete worker_;
}

bool SpellCheck::Running() const
{
    return available_ && wanted_;
}

void SpellCheck::SetOn(bool on)
{
    wanted_ = on;
    const QSignalBlocker quiet(actions_.toggle);
    actions_.toggle->setChecked(Running());
    Running() ? Run() : Stop();
}

void SpellCheck::Run()
{
    actions_.nextMisspelling->setEnabled(true);
    Start();
}

void SpellCheck::Stop()
{
    ++*latest_;
    pause_.stop();
    copying_.stop();
    copy_.reset();
    edits_.clear();
    actions_.nextMisspelling->setEnabled(false);
    memo_->SetSpellingMarks({});
}

// Starts a check: whatever the worker was still checking is dropped, and the text is copied for it
// a slice at a time, one slice a turn of the event loop, so that a key typed meanwhile never waits
// for the copy of a large page. An edit stops the copy; the pause it starts begins a new one.
void SpellCheck::Start()
{
    memo_->FinishTyping(); // keys still waiting go in before the check, not during it
    pause_.stop();
    ++*latest_;
    copy_ = std::make_shared<std::u16string>();
    CopySlice();
}

// An empty page has nothing to check, and the dictionaries are not loaded for it.
void SpellCheck::CopySlice()
{
    if (!copy_)
        return;
    const std::optional<std::u16string_view> text = memo_->RawTextSoon();
    if (!text) {
        copying_.start();
        return;
    }
    if (copy_->empty())
        copy_->reserve(text->size());
    copy_->append(text->substr(copy_->size(), CopySliceChars));
    if (copy_->size() < text->size()) {
        copying_.start();
        return;
    }
    edits_.clear();
    first_ = Visible();
    const std::uint64_t number = ++*latest_;
    if (text->empty())
        return;
    const SpellJob job{number, std::exchange(copy_, nullptr), first_};
    QMetaObject::invokeMethod(
        worker_,
        [this, job = job, speller = speller_, latest = latest_]() mutable {
            ov::LowerThreadPriority();
            RunSpellJob(job, *speller, *latest, [&](std::vector<Misspelling> found, bool whole) {
                QMetaObject::invokeMethod(
                    this, [this, number = job.number, found = std::move(found), whole] { Take(number, found, whole); },
                    Qt::QueuedConnection);
            });
            // The copy of the page is the worker's alone; nothing keeps it between checks.
            ov::DropPages(job.text->data(), job.text->capacity() * sizeof(char16_t));
            job.text.reset();
        },
        Qt::QueuedConnection);
}

// The text of the rows in view, whole lines.
ov::Span SpellCheck::Visible() const
{
    const QWidget* view = memo_->viewport();
    const QTextBlock first = memo_->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last = memo_->cursorForPosition(QPoint(view->width(), view->height())).block();
    return {std::size_t(first.position()), std::size_t(last.position() + last.length() - 1)};
}

// Where `span` of the latest job's copy stands in the text now; nothing when an edit touched it.
std::optional<ov::Span> SpellCheck::Moved(ov::Span span) const
{
    int begin = int(span.begin);
    int end = int(span.end);
    for (const Edit& edit : edits_) {
        if (begin < edit.from + edit.removed && edit.from < end && (edit.removed > 0 || edit.from > begin))
            return std::nullopt;
        if (begin >= edit.from + edit.removed) {
            begin += edit.added - edit.removed;
            end += edit.added - edit.removed;
        }
    }
    return ov::Span{std::size_t(begin), std::size_t(end)};
}

// The words found in view replace the marks there; those of the whole page replace all. Both the
// marks and the words found are in text order, so the new marks are put together in one pass.
void SpellCheck::Take(std::uint64_t number, const std::vector<Misspelling>& found, bool whole)
{
    if (number != *latest_ || !Running())
        return;
    const std::optional<ov::Span> first = Moved(first_);
    if (!whole && !first)
        return;
    const QList<ProblemMark>& old = whole ? QList<ProblemMark>() : memo_->SpellingMarks();
    const auto before = std::find_if(old.begin(), old.end(), [&](const ProblemMark& m) { return m.end > int(first->begin); });
    const auto after = std::find_if(before, old.end(), [&](const ProblemMark& m) { return m.begin >= int(first->end); });
    QList<ProblemMark> marks(old.begin(), before);
    const QString notInDictionary = u"Слова нет в словаре"_s;
    const QString mixed = u"В слове буквы двух алфавитов, русского и латинского"_s;
    for (const Misspelling& word : found) {
        if (const std::optional<ov::Span> span = Moved(word.span))
            marks.append({int(span->begin), int(span->end), word.mixed ? mixed : notInDictionary});
    }
    marks.append(QList<ProblemMark>(after, old.end()));
    memo_->SetSpellingMarks(std::move(marks));
    if (whole)
        ReportListError();
}

// A word list that cannot be read is told in the status bar once; the check goes on without it.
void SpellCheck::ReportListError()
{
    const std::optional<ov::FileError> error = speller_->TakeListError();
    if (!error)
        return;
    bar_->showMessage(u"Словарь \"%1\" не прочитан: %2"_s.arg(wordList_, Reason(*error)), PanelStatusBar::MessageShownMs);
}

QString SpellCheck::Reason(const ov::FileError& error)
{
    if (error.kind == ov::FileError::Kind::System)
        return QString::fromLocal8Bit(std::strerror(error.code));
    return u"это не обычный файл или он слишком велик"_s;
}

void SpellCheck::OnNextMisspelling()
{
    const QList<ProblemMark>& marks = memo_->SpellingMarks();
    if (marks.isEmpty()) {
        QMessageBox::information(window_, QtText(Strings::ApplicationTitle), u"Ошибок в написании нет"_s);
        return;
    }
    QTextCursor cursor = memo_->textCursor();
    const int from = cursor.hasSelection() ? cursor.selectionStart() + 1 : cursor.position();
    const auto next = std::find_if(marks.begin(), marks.end(), [&](const ProblemMark& m) { return m.begin >= from; });
    const ProblemMark& mark = next == marks.end() ? marks.first() : *next;
    cursor.setPosition(mark.begin);
    cursor.setPosition(mark.end, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->UpdateCaretStatus();
}
