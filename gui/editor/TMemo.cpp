#include "editor/TMemo.h"

#include "widgets/PanelStatusBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

// Rows are counted for so many nanoseconds per caret update before the rest is queued: about what
// a key's own repaint takes, so that counting never holds a key up longer than painting does.
constexpr qint64 CountSliceNs = 250'000;
constexpr qint64 CountShownMs = 100; // the row counted so far is shown at most this often

// The editor's text ends its lines with U+2029, and may hold U+2028 from pasted text.
QString WithLineFeeds(QString text)
{
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

// What a key does to the text, for the history's steps.
ov::EditKind KeyKind(const QKeyEvent* e)
{
    const bool deleteKey = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
    if (deleteKey && !e->matches(QKeySequence::Cut))
        return ov::EditKind::Deleting;
    if (!deleteKey && !e->text().isEmpty() && !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return ov::EditKind::Typing;
    return ov::EditKind::Command;
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFont(Unshaped(font()));
    ApplyPalette();
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::TextChanged);
    qApp->installEventFilter(this);
    // The history takes the place of the document's own undo stack, which merges typing its own
    // way and cannot drop old steps.
    document()->setUndoRedoEnabled(false);
    clock_.start();
    mirror_.Listen({[this](std::size_t from, std::u16string removed, std::u16string_view added) {
                        Record(from, std::move(removed), added);
                    },
                    [this] { ResetHistory(); }});
    connect(document(), &QTextDocument::modificationChanged, this, &TMemo::FollowSavedMark);
    // A caret moved by anything but a typing or deleting key ends the run.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (editKind_ == ov::EditKind::Command)
            history_.Close();
        mirror_.ExpectEditsAt(std::size_t(textCursor().position()));
    });
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        countedRows_.EditedAt(document()->findBlock(from).blockNumber());
        // A dropped mark may have reached over lines the edit left alone.
        const bool dropped = marks_.Move(from, removed, added);
        if (spellingMarks_.Move(from, removed, added) || dropped)
            RepaintAll();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        UpdateCaretStatus();
        RepaintAll();
    });
}

// The base class draws background, selection and caret; the text itself is drawn by paintEvent,
// so the base class's glyphs are made transparent. The background stays white whatever the desktop
// theme: the colours of the markup are fixed and read on white.
void TMemo::ApplyPalette()
{
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::transparent);
        pal.setColor(group, QPalette::HighlightedText, Qt::transparent);
        pal.setColor(group, QPalette::Highlight, QColor(173, 214, 255));
    }
    setPalette(pal);
}

int TMemo::FirstVisibleLine() const
{
    const QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return 0;
    countedRows_.UpTo(*this, block);
    // Within a wrapped block the view may start at one of its later lines.
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    const QTextLayout* layout = block.layout();
    int inside = 0;
    while (inside + 1 < layout->lineCount() && box.top() + layout->lineAt(inside).naturalTextRect().bottom() <= 0)
        ++inside;
    return block.firstLineNumber() + inside;
}

int TMemo::VisibleLineCount() const
{
    return height() / (QFontInfo(font()).pixelSize() + 2);
}

int TMemo::CaretLine() const
{
    const int start = textCursor().selectionStart();
    countedRows_.UpTo(*this, document()->findBlock(start));
    return CountedRow(document(), start);
}

int TMemo::CaretColumn() const
{
    return RowColumn(document(), textCursor().selectionStart());
}

// On a long document the rows above the caret are counted a slice at a time, so typing never
// waits for them: the panel shows the row as counted so far, a few times a second, and is brought
// up to date as the queued slices finish the count. One slice runs per turn of the event loop,
// however many updates a key press makes.
void TMemo::UpdateCaretStatus()
{
    if (!statusLink_)
        return;
    const QTextBlock caretBlock = document()->findBlock(textCursor().selectionStart());
    // While the whole text is replaced (a file opened while the view is scrolled down) the scroll
    // bar moves before the caret has a block again; the change itself updates the panels after.
    if (!caretBlock.isValid())
        return;
    if (!countQueued_ && !countedRows_.UpTo(*this, caretBlock, CountSliceNs)) {
        countQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            countQueued_ = false;
            UpdateCaretStatus();
        });
    }
    statusLink_->setPanelText(2, QString::number(CaretColumn()));
    if (countQueued_ && countShown_.isValid() && countShown_.elapsed() < CountShownMs)
        return;
    countShown_.start();
    statusLink_->setPanelText(1, QString::number(CountedRow(document(), textCursor().selectionStart()) + 1));
}

std::u16string_view TMemo::RawText()
{
    FinishTyping();
    return mirror_.RawText(document());
}

std::optional<std::u16string_view> TMemo::RawTextSoon()
{
    FinishTyping();
    return mirror_.RawTextSoon(document());
}

QString TMemo::PlainText()
{
    FinishTyping();
    return WithLineFeeds(document()->toRawText());
}

QString TMemo::SelectedPlainText() const
{
    return WithLineFeeds(textCursor().selectedText());
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(SelectedPlainText());
    return data;
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText())
        return;
    FinishTyping();
    QTextCursor cursor = textCursor();
    cursor.insertText(source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemo::InsertAtCaret(const QString& text)
{
    FinishTyping();
    textCursor().insertText(text);
    ensureCursorVisible();
}

void TMemo::Record(std::size_t from, std::u16string removed, std::u16string_view added)
{
    if (replaying_)
        return;
    history_.Record({from, std::move(removed), std::u16string(added)}, editKind_, clock_.elapsed());
    emit historyChanged();
}

void TMemo::ResetHistory()
{
    history_.Clear(!document()->isModified());
    emit historyChanged();
}

void TMemo::Undo()
{
    FinishTyping();
    if (!isReadOnly())
        Replay(history_.Undo());
}

void TMemo::Redo()
{
    FinishTyping();
    if (!isReadOnly())
        Replay(history_.Redo());
}

// Makes the change of an Undo or Redo as one edit, outside the history, and selects where it was.
void TMemo::Replay(std::optional<ov::Replay> step)
{
    if (!step)
        return;
    {
        const QScopedValueRollback replaying(replaying_, true);
        QTextCursor cursor(document());
        cursor.setPosition(int(step->position));
        cursor.setPosition(int(step->position + step->removed), QTextCursor::KeepAnchor);
        if (step->inserted.empty())
            cursor.removeSelectedText();
        else
            cursor.insertText(QString(reinterpret_cast<const QChar*>(step->inserted.data()),
                                      qsizetype(step->inserted.size())));
    }
    QTextCursor selection(document());
    selection.setPosition(int(step->anchor));
    selection.setPosition(int(step->caret), QTextCursor::KeepAnchor);
    setTextCursor(selection);
    ensureCursorVisible();
    document()->setModified(!history_.AtSaved());
    emit historyChanged();
}

// The changed mark and the history's saved point go together: clearing the mark (a save) marks
// the point, and setting it while the history stands at that point (a file gone from the disk, a
// text restored) leaves no point to come back to.
void TMemo::FollowSavedMark(bool changed)
{
    if (!changed)
        history_.MarkSaved();
    else if (history_.AtSaved())
        history_.ForgetSaved();
}

void TMemo::RepaintAll()
{
    viewport()->update();
}

// No repaint of the whole view is asked for: every paint colours what it paints, a row's colours
// depend on that row alone, and the editor already repaints the rows a change touches.
void TMemo::TextChanged()
{
    UpdateCaretStatus();
}

bool TMemo::event(QEvent* e)
{
    const bool endsTyping = e->type() == QEvent::InputMethod || e->type() == QEvent::FocusOut
        || (e->type() == QEvent::ShortcutOverride && !typing_.Takes(static_cast<QKeyEvent*>(e)));
    if (endsTyping)
        FinishTyping();
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(key->keyCombination());
        if (std::any_of(reserved_.begin(), reserved_.end(),
                        [&](const QKeySequence& k) { return k.matches(pressed) == QKeySequence::ExactMatch; })) {
            e->ignore();
            return false;
        }
    }
    return QPlainTextEdit::event(e);
}

void TMemo::keyPressEvent(QKeyEvent* e)
{
    UpdateCaretStatus();
    if (typing_.Takes(e)) {
        typing_.Add(e->text());
        e->accept();
        return;
    }
    FinishTyping();
    // Undo and Redo belong to the menu alone, which greys them when there is nothing to do.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return;
    const QScopedValueRollback kind(editKind_, KeyKind(e));
    // A chord with Alt or Ctrl is a command or nothing: its letter is never typed.
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        PassOn(e, e->modifiers(), {});
        return;
    }
    // Shift+Enter would put a soft line break inside the line, which a document file cannot
    // hold; it makes an ordinary line break like Enter.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && e->modifiers().testFlag(Qt::ShiftModifier)) {
        PassOn(e, e->modifiers() & ~Qt::ShiftModifier, e->text());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// The waiting keys are typing: a step that later typing in the same place joins.
void TMemo::FinishTyping()
{
    const QScopedValueRollback kind(editKind_, ov::EditKind::Typing);
    typing_.Finish();
}

// What the user does with the mouse, a drop, a shortcut or a window's close button while keys
// wait, in this window or another, comes after them. Keys go to the editor while it has the focus
// and losing it puts them in, so other keys need no look here.
bool TMemo::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Shortcut:
    case QEvent::Close: FinishTyping(); break;
    default: break;
    }
    return QPlainTextEdit::eventFilter(watched, e);
}

// Every caret a command sets goes through here: the keys go in first, at their place, and the
// cursor given, which moves with the text, still marks what the command chose.
void TMemo::doSetTextCursor(const QTextCursor& cursor)
{
    FinishTyping();
    QPlainTextEdit::doSetTextCursor(cursor);
}

// Lets the base class handle `e` as if it came with other modifiers and text.
void TMemo::PassOn(QKeyEvent* e, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent changed(e->type(), e->key(), modifiers, text, e->isAutoRepeat(), ushort(e->count()));
    QPlainTextEdit::keyPressEvent(&changed);
    e->setAccepted(changed.isAccepted());
}

void TMemo::keyReleaseEvent(QKeyEvent* e)
{
    UpdateCaretStatus();
    QPlainTextEdit::keyReleaseEvent(e);
}

void TMemo::mousePressEvent(QMouseEvent* e)
{
    UpdateCaretStatus();
    QPlainTextEdit::mousePressEvent(e);
}

void TMemo::mouseReleaseEvent(QMouseEvent* e)
{
    UpdateCaretStatus();
    QPlainTextEdit::mouseReleaseEvent(e);
}

void TMemo::resizeEvent(QResizeEvent* e)
{
    RepaintAll();
    QPlainTextEdit::resizeEvent(e);
}

void TMemo::moveEvent(QMoveEvent* e)
{
    RepaintAll();
    QPlainTextEdit::moveEvent(e);
}

void TMemo::wheelEvent(QWheelEvent* e)
{
    RepaintAll();
    QPlainTextEdit::wheelEvent(e);
}

void TMemo::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && palette().color(QPalette::Text) != Qt::transparent)
        ApplyPalette();
    if (e->type() == QEvent::FontChange && font() != Unshaped(font()))
        setFont(Unshaped(font()));
}

void TMemo::paintEvent(QPaintEvent* e)
{
    QPlainTextEdit::paintEvent(e);

    QPainter painter(viewport());
    painter_.Begin(painter, font());

    const QRectF clip = e->rect();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > clip.bottom())
            break;
        if (!block.isVisible() || box.bottom() < clip.top())
            continue;
        painter_.PaintBlock(painter, block, box.topLeft(), clip);
    }
    if (marks_.List().isEmpty() && spellingMarks_.List().isEmpty())
        return;
    const QList<ShownBlock> shown = ShownBlocks();
    marks_.Paint(painter, clip, shown);
    spellingMarks_.Paint(painter, clip, shown);
}

void TMemo::SetProblemMarks(QList<ProblemMark> marks)
{
    RepaintShownLines(marks_.Set(std::move(marks)));
}

void TMemo::SetSpellingMarks(QList<ProblemMark> marks)
{
    RepaintShownLines(spellingMarks_.Set(std::move(marks)));
}

// Only the shown lines whose marks changed are repainted: a paint of the whole view takes longer
// than any other turn of the work after a pause in typing, and a check usually finds what is
// marked already, or a new mark on the line being typed.
void TMemo::RepaintShownLines(std::optional<MarkChange> change)
{
    if (!change)
        return;
    QRegion changed;
    for (const auto& [block, box] : ShownBlocks()) {
        if (block.position() <= change->end && change->begin < block.position() + block.length())
            changed += box.toAlignedRect();
    }
    if (!changed.isEmpty())
        viewport()->update(changed);
}

QList<ShownBlock> TMemo::ShownBlocks() const
{
    return ShownPart{firstVisibleBlock(), contentOffset(), viewport()->height()}.Blocks();
}

bool TMemo::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QList<ShownBlock> shown = ShownBlocks();
        QStringList found{marks_.MessagesAt(help->pos(), shown), spellingMarks_.MessagesAt(help->pos(), shown)};
        found.removeAll(QString());
        const QString messages = found.join(u'\n');
        if (messages.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), messages, viewport());
        return true;
    }
    return QPlainTextEdit::viewportEvent(e);
}
