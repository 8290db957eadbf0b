#pragma once
// Checks the spelling of the words the site shows, a moment after typing pauses: the rows in view
// first, then the rest of the page, on a thread of its own over a copy of the text made a slice at
// a time, so that no key waits for it. What it finds is underlined in the editor and moves with the text as it is edited
// until the next check. Also the Settings menu's switch for it, the Edit menu's "Следующая ошибка
// в написании", and the context menu's entries for a misspelt word.

#include "spelling/SpellWorker.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PanelStatusBar;
class QAction;
class QMenu;
class QWidget;
class TMemo;

struct SpellingActions {
    QAction* toggle; // checkable
    QAction* nextMisspelling;
};

// Where the dictionaries and the user's word list are.
struct SpellingPlaces {
    std::vector<std::string> dictionaryFolders;
    QString wordList;

    // The folders DICPATH lists (separated by colons) where it is set, else Debian's; the word list
    // in the program's data folder.
    static SpellingPlaces Standard();
};

class SpellCheck : public QObject {
    Q_OBJECT
public:
    // How many characters of the text are copied for a check in one turn of the event loop. The
    // pages of the last check's copy went back to the system, so a slice also faults its pages in
    // afresh; this many take a fraction of a millisecond.
    static constexpr std::size_t CopySliceChars = std::size_t(1) << 15;

    // Off until SetOn; messages open over `window`.
    SpellCheck(QWidget* window, TMemo* memo, PanelStatusBar* bar, const SpellingActions& actions,
               const SpellingPlaces& places, int pauseMs);
    ~SpellCheck() override;

    // Whether the user wants the check: the switch shows it where a dictionary is installed.
    void SetOn(bool on);
    bool Wanted() const { return wanted_; }

    // Puts the entries for the misspelt word at `position` of the text, if there is one there, at
    // the top of `menu`; those put there for an earlier word go.
    void AddToMenu(QMenu* menu, int position);

    // Selects the next misspelt word after the caret, wrapping to the first.
    void OnNextMisspelling();

private:
    struct Edit {
        int from;
        int removed;
        int added;
    };

    bool Running() const;
    void Run();
    void Stop();
    void Start();
    void CopySlice();
    void Take(std::uint64_t number, const std::vector<Misspelling>& found, bool whole);
    void ReportListError();
    static QString Reason(const ov::FileError& error); // why the word list could not be read or written
    ov::Span Visible() const;
    std::optional<ov::Span> Moved(ov::Span span) const;
    QString WordAt(ov::Span span);
    void Replace(ov::Span span, const QString& word, const QString& with);
    void Skip(const QString& word);
    void AddToWordList(const QString& word);
    void Unmark(const QString& word);

    QWidget* window_;
    TMemo* memo_;
    PanelStatusBar* bar_;
    SpellingActions actions_;
    QString wordList_;
    bool available_ = false; // a dictionary is installed
    bool wanted_ = false;
    std::shared_ptr<LockedSpeller> speller_;
    std::shared_ptr<std::atomic<std::uint64_t>> latest_; // the number of the job that counts
    QThread thread_;
    QObject* worker_; // lives on thread_
    QTimer pause_;
    QTimer copying_; // copies the next slice of the text
    std::shared_ptr<std::u16string> copy_; // the text being copied for the next check
    ov::Span first_;           // of the latest job, in its copy of the text
    std::vector<Edit> edits_;  // made since the latest job's copy of the text
    QList<QAction*> menuEntries_;
};
