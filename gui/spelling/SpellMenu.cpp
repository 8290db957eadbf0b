// The context menu's entries for a misspelt word: the dictionary's suggestions, "Пропустить
// везде" and "Добавить в словарь".

#include "spelling/SpellCheck.h"

#include "editor/TMemo.h"
#include "spelling/WordList.h"
#include "texts/Strings.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include <utility>

using namespace Qt::StringLiterals;

void SpellCheck::AddToMenu(QMenu* menu, int position)
{
    for (QAction* entry : std::exchange(menuEntries_, {})) {
        menu->removeAction(entry);
        entry->deleteLater();
    }
    const QList<ProblemMark>& marks = memo_->SpellingMarks();
    const auto mark = std::find_if(marks.begin(), marks.end(),
                                   [&](const ProblemMark& m) { return m.begin <= position && position <= m.end; });
    if (!Running() || mark == marks.end())
        return;
    const ov::Span span{std::size_t(mark->begin), std::size_t(mark->end)};
    const QString word = WordAt(span);
    const std::vector<std::u16string> offered = speller_->With([&](ov::Speller& speller) {
        return speller.Suggestions(Utf16(word), ov::AlphabetOf(Utf16(word)));
    });
    QAction* top = menu->actions().value(0);
    const auto add = [&](const QString& caption, const char* name) {
        auto* entry = new QAction(caption, menu);
        entry->setObjectName(QString::fromLatin1(name));
        entry->setSeparator(caption.isEmpty());
        menu->insertAction(top, entry);
        menuEntries_.append(entry);
        return entry;
    };
    for (const std::u16string& suggestion : offered) {
        QAction* entry = add(QtText(suggestion), "SpellingSuggestion");
        entry->setEnabled(!memo_->isReadOnly());
        connect(entry, &QAction::triggered, this, [=, this] { Replace(span, word, entry->text()); });
    }
    if (offered.empty())
        add(u"Нет вариантов замены"_s, "NoSuggestion")->setEnabled(false);
    add({}, "SpellingSeparator1");
    connect(add(u"Пропустить везде"_s, "SkipWord"), &QAction::triggered, this, [=, this] { Skip(word); });
    connect(add(u"Добавить в словарь"_s, "AddWord"), &QAction::triggered, this, [=, this] { AddToWordList(word); });
    add({}, "SpellingSeparator2");
}

// The word as the site shows it, line breaks left out.
QString SpellCheck::WordAt(ov::Span span)
{
    return QtText(ov::FieldText(memo_->RawText(), span));
}

// One step for Undo; nothing when the word is no longer there.
void SpellCheck::Replace(ov::Span span, const QString& word, const QString& with)
{
    if (span.end > memo_->RawText().size() || WordAt(span) != word)
        return;
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(int(span.begin));
    cursor.setPosition(int(span.end), QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->InsertAtCaret(with);
}

void SpellCheck::Skip(const QString& word)
{
    speller_->With([&](ov::Speller& speller) { speller.Accept(Utf16(word)); });
    Unmark(word);
}

// Known from now on, and in the list for the runs to come; a list that cannot be written is told.
void SpellCheck::AddToWordList(const QString& word)
{
    Skip(word);
    QDir().mkpath(QFileInfo(wordList_).absolutePath());
    const std::optional<ov::FileError> error = ov::AddToWordList(wordList_.toStdString(), Utf16(word));
    if (!error)
        return;
    QMessageBox::warning(window_, QtText(Strings::ApplicationTitle),
                         u"Слово \"%1\" не записано в словарь \"%2\": %3. До конца работы оно не отмечается."_s.arg(
                             word, wordList_, Reason(*error)));
}

// The word's marks go at once; its other case forms go with the check that follows.
void SpellCheck::Unmark(const QString& word)
{
    QList<ProblemMark> marks = memo_->SpellingMarks();
    marks.removeIf([&](const ProblemMark& mark) {
        return WordAt({std::size_t(mark.begin), std::size_t(mark.end)}) == word;
    });
    memo_->SetSpellingMarks(std::move(marks));
    Start();
}
