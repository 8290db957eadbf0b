#pragma once
// The editor control: a plain-text edit that paints its visible rows coloured by the markup
// lexer and reports the caret's display row and column to a status bar.
//
// Rows are display rows: with word wrap on, every wrapped piece of a line is a row of its own.

#include "editor/CountedRows.h"
#include "editor/DocumentMirror.h"
#include "editor/ProblemMarkList.h"
#include "editor/RowPainter.h"
#include "editor/TypingBatch.h"
#include "text/EditHistory.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class PanelStatusBar;

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    // Panels 1 and 2 of this bar show the caret row and column; nothing is written while unset.
    void setStatusLink(PanelStatusBar* bar) { statusLink_ = bar; }
    PanelStatusBar* StatusLink() const { return statusLink_; }

    int FirstVisibleLine() const;
    int VisibleLineCount() const;
    int CaretLine() const;   // zero-based display row of the selection start
    int CaretColumn() const; // selection start minus the first character of its row
    void UpdateCaretStatus();

    // The whole text as the document holds it, U+2029 between lines and every other character as
    // it is (what toRawText() gives), from a copy kept up to date edit by edit; after the whole
    // text was set anew, the first call makes that copy. Valid until the text changes. A reader
    // that needs a string of its own takes toRawText(): copying out of this costs as much.
    // Keys still waiting to be typed go in first, so the reader sees them.
    std::u16string_view RawText();
    // The same for work in the background, which reads in slices a turn of the event loop at a
    // time: nothing when giving the text in one piece would hold this turn up, in which case the
    // work asks again on a later turn (DocumentMirror::RawTextSoon).
    std::optional<std::u16string_view> RawTextSoon();

    // The whole text and the selected text with '\n' between lines and every other character as
    // it is: toPlainText() would make no-break spaces plain ones. The whole text has the keys still
    // waiting in it.
    QString PlainText();
    QString SelectedPlainText() const;

    // Replaces the selection (or inserts at the caret) with `text`, caret after it, as one step
    // for Undo.
    void InsertAtCaret(const QString& text);

    // Every edit is kept in a history, in steps: a run of typing or of deleting in one place (until
    // a pause of a second, a caret move, or a switch between the two) is one step, any other edit
    // (a paste, a command) one of its own. Setting the whole text anew starts the history afresh.
    // Undo takes the last step back and selects the text it had removed; Redo does it again, caret
    // after it, until a new edit is made. Both scroll to the edit, do nothing in a read-only
    // editor, and keep the changed mark: back at the text last saved, the text is unchanged.
    void Undo();
    void Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // Asks for a repaint of the whole control.
    void RepaintAll();

    // The broken tags, each marked by a wavy line under its text and explained by a tool tip.
    // Until they are set again they move with the text; a mark that an edit touches is dropped.
    void SetProblemMarks(QList<ProblemMark> marks);
    const QList<ProblemMark>& ProblemMarks() const { return marks_.List(); }

    // The misspelt words, each marked by a red wavy line under it and explained by a tool tip; they
    // move with the text as the broken tags' marks do. The red is a shade of its own, apart from the
    // carets' and other delimiters'.
    static constexpr QRgb SpellingColour = 0xE01010;
    void SetSpellingMarks(QList<ProblemMark> marks);
    const QList<ProblemMark>& SpellingMarks() const { return spellingMarks_.List(); }

    // Puts in the text typed on a long line that is still waiting: there, keys that arrive
    // together are inserted as one edit, so the line is laid out once for all of them instead of
    // once a key. They go in where they were typed, wherever the caret is now. Whatever else the
    // user does puts them in first (any other key, a click or drop anywhere, a shortcut, a focus
    // change, closing a window), and so do the editor's own calls that set the caret, change or
    // read the text.
    void FinishTyping();

    // Key sequences that belong to the window's menu: the editor lets them through as shortcuts
    // instead of acting on them itself.
    void setReservedShortcuts(const QList<QKeySequence>& keys) { reserved_ = keys; }

signals:
    // The history changed: a step was made, taken back or done again, or all were forgotten.
    void historyChanged();

protected:
    // Cut, copy, paste, drag and drop carry the text as it is, no-break spaces included.
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void doSetTextCursor(const QTextCursor& cursor) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void TextChanged();
    void Record(std::size_t from, std::u16string removed, std::u16string_view added);
    void ResetHistory();
    void Replay(std::optional<ov::Replay> step);
    void FollowSavedMark(bool changed);
    void PassOn(QKeyEvent* e, Qt::KeyboardModifiers modifiers, const QString& text);
    void ApplyPalette();
    QList<ShownBlock> ShownBlocks() const;
    void RepaintShownLines(std::optional<MarkChange> change);

    // Made before the editor connects its own handlers, so it hears of every change first.
    DocumentMirror mirror_{document()};
    PanelStatusBar* statusLink_ = nullptr;
    QList<QKeySequence> reserved_;
    ov::EditHistory history_;
    ov::EditKind editKind_ = ov::EditKind::Command; // what the key being handled does to the text
    bool replaying_ = false; // set while Undo or Redo changes the text
    QElapsedTimer clock_; // times the pauses in typing
    RowPainter painter_;
    // Mutable: a cache of the layout's own rows, which the const queries for a row fill in.
    mutable CountedRows countedRows_;
    // A slice of the count is queued to finish what the last caret update left undone.
    bool countQueued_ = false;
    QElapsedTimer countShown_; // when the row panel last showed a count
    ProblemMarkList marks_;
    ProblemMarkList spellingMarks_{SpellingColour};
    TypingBatch typing_{*this, [this] { FinishTyping(); }};
};
