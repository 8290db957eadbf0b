#pragma once
// A single-line edit box for text of any length, millions of characters included. It looks and
// behaves like the platform's line edit (frame, palette, blinking caret, selection, keys, mouse,
// clipboard, undo) but lays out only what is shown: the view starts at a character index, and
// only a slice of the text from there on is measured.

#include <QBasicTimer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <utility>
#include <vector>

class QClipboard;
class QStyleOptionFrame;

class OneLineBox : public QWidget {
    Q_OBJECT
public:
    explicit OneLineBox(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // Both put the caret at the end and drop the selection and the undo steps.
    void setText(const QString& text);
    void append(const QString& more);
    void clear() { setText({}); }

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    qsizetype cursorPosition() const { return cursor_; }
    void setCursorPosition(qsizetype position);
    bool hasSelectedText() const { return cursor_ != anchor_; }
    QString selectedText() const;
    // Selects from `anchor` to `position`; the caret goes to `position`.
    void setSelection(qsizetype anchor, qsizetype position);
    void selectAll();

    void copy() const;
    void cut();
    void paste();
    void undo();
    void redo();
    // Replaces the selection, or inserts at the caret, as one undo step.
    void insert(QStringView text);

    // What the keys and the context menu do; `select` moves the caret keeping the anchor.
    enum class Command {
        NextChar, PreviousChar, NextWord, PreviousWord, Start, End, SelectAll,
        Copy, Cut, Paste, Undo, Redo, DeleteNext, DeletePrevious, DeleteWordNext, DeleteWordPrevious,
    };
    void run(Command command, bool select = false);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    friend class OneLineBoxAccessible;

    // One change of the text: `removed` taken out at `at` and `inserted` put in its place.
    struct Edit {
        qsizetype at;
        QString removed;
        QString inserted;
    };

    void ResetEdits();
    void Replace(qsizetype from, qsizetype to, QStringView with, bool typing);
    void Apply(const Edit& edit, bool forward);
    void DeleteTo(qsizetype position);
    void MoveTo(qsizetype position, bool select);
    void TextChanged();
    qsizetype SelectionStart() const { return std::min(cursor_, anchor_); }
    qsizetype SelectionEnd() const { return std::max(cursor_, anchor_); }

    qsizetype Step(qsizetype position, bool forward, bool words) const;
    qsizetype PreviousCodePoint(qsizetype position) const;
    qsizetype ClusterStart(qsizetype position) const;
    std::pair<qsizetype, qsizetype> WordAround(qsizetype position) const;
    static QClipboard* Clipboard();

    void InitFrameOption(QStyleOptionFrame& option) const;
    QRect ContentsArea() const;
    QRectF TextRect() const;
    QSize FrameAround(QSize text) const;
    qreal CaretWidth() const;
    qreal AverageCharWidth() const;
    QRect CaretRect() const;
    qreal ShownX(qsizetype position) const;
    qsizetype IndexAt(qreal x) const;
    void UpdateView() const;
    void LayOutShown() const;
    qsizetype FirstShownBefore(qsizetype end, qreal room) const;
    void LayOutSlice(QTextLayout& layout, qsizetype from, qsizetype to) const;
    QList<QTextLayout::FormatRange> ShownSelection(const QPalette& palette) const;
    void RestartBlink();

    QString text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    bool readOnly_ = false;
    std::vector<Edit> edits_;
    std::size_t done_ = 0; // edits_ before this index are in the text, the rest were undone
    bool typing_ = false;  // the last edit was typing, which the next typed character joins

    // The view, brought up to date when it is next needed: the first character shown at the left
    // edge, and the text from there on laid out as far as the box is wide (or to the end).
    mutable bool viewStale_ = true;
    mutable qsizetype first_ = 0;
    mutable QTextLayout shown_;
    mutable qsizetype shownEnd_ = 0;

    bool caretShown_ = true; // the blink's phase
    QBasicTimer blink_;
    QBasicTimer tripleClick_;
    QPointF tripleClickAt_;
};
