#include "editor/TMemo.h"

#include "editor/RowCounter.h"
#include "lexer/Lexer.h"
#include "text/Codepage.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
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
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

const QColor DelimiterColour(255, 0, 0);
const QColor KeywordColour(0, 0, 255);
const QColor UnderlineColour(255, 128, 0);
const QColor NumberColour(0, 128, 0);
const QColor WordColour(0, 0, 0);
constexpr qint64 CountSliceMs = 8; // rows counted per caret update before the rest is queued
// A line this long takes milliseconds to lay out again, which a typist's keys can outrun.
constexpr int LongLine = 50000;
constexpr int UnderlineOffset = 13; // pixels below the row's top, whatever the font size
// Broken tags are marked in a colour that no piece of markup is drawn in.
const QColor ProblemColour(204, 0, 204);
constexpr int WaveHeight = 2; // pixels from the wave's crests to its troughs, and half its period

QColor PieceColour(ov::TokenKind kind)
{
    switch (kind) {
    case ov::TokenKind::Delimiters: return DelimiterColour;
    case ov::TokenKind::Keyword: return KeywordColour;
    case ov::TokenKind::Number: return NumberColour;
    case ov::TokenKind::Word: break;
    }
    return WordColour;
}

// Characters that have no glyph of their own in a row: drawing stops and resumes around them.
bool IsLayoutOnly(QChar c)
{
    return c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool IsDelimiterChar(QChar c)
{
    const int byte = ov::EncodeCp1251(c.unicode());
    return byte >= 0 && ov::IsDelimiter(static_cast<unsigned char>(byte));
}

// The editor's text ends its lines with U+2029, and may hold U+2028 from pasted text.
QString WithLineFeeds(QString text)
{
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A zigzag along the bottom pixel row of `row`, which is where a broken tag's text stands.
void DrawWave(QPainter& painter, const QRectF& row)
{
    const int bottom = int(row.bottom()) - 1;
    const int left = int(row.left());
    const int right = int(std::ceil(row.right()));
    QPolygon wave;
    for (int x = left, step = 0; x <= right; x += WaveHeight, ++step)
        wave << QPoint(x, bottom - (step % 2) * WaveHeight);
    painter.drawPolyline(wave);
}

// What a word's class depends on: once it is longer than any keyword and holds a non-digit,
// it is a plain word whatever characters follow.
struct WordSeen {
    qsizetype length = 0;
    bool nonDigit = false;
    void add(QChar c)
    {
        ++length;
        nonDigit = nonDigit || !IsDigitChar(c);
    }
    bool settled() const { return length > qsizetype(ov::LongestKeyword) && nonDigit; }
};

// Moves each edge of [from, to) outwards over the word it cuts, until that word ends or its
// class is settled, so the part that is lexed classifies as the whole word. Delimiter runs
// need nothing: a part of one is still a delimiter run.
void WidenToPieces(QStringView row, qsizetype& from, qsizetype& to)
{
    WordSeen left;
    for (qsizetype i = from; i < to && !IsDelimiterChar(row[i]); ++i)
        left.add(row[i]);
    while (left.length > 0 && from > 0 && !left.settled() && !IsDelimiterChar(row[from - 1]))
        left.add(row[--from]);
    WordSeen right;
    for (qsizetype i = to; i > from && !IsDelimiterChar(row[i - 1]); --i)
        right.add(row[i - 1]);
    while (right.length > 0 && to < row.size() && !right.settled() && !IsDelimiterChar(row[to]))
        right.add(row[to++]);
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

// Whether text laid out in `layoutFont` has the glyphs and advances it would have in `face`.
bool SameGlyphs(const QFont& layoutFont, const QFont& face)
{
    return layoutFont.weight() == face.weight() && layoutFont.style() == face.style()
        && layoutFont.stretch() == face.stretch() && layoutFont.letterSpacing() == face.letterSpacing()
        && layoutFont.wordSpacing() == face.wordSpacing() && layoutFont.capitalization() == face.capitalization()
        && QFontInfo(layoutFont).family() == QFontInfo(face).family()
        && QFontInfo(layoutFont).pointSizeF() == QFontInfo(face).pointSizeF();
}

// The editor's text is Windows-1251: Latin and Cyrillic letters, digits and signs, which need no
// OpenType shaping to be drawn right. Laying them out unshaped, glyph by glyph, costs a fraction of
// shaping them, which counts on a long line: every keystroke lays the whole line out again. Scripts
// that cannot be drawn without shaping are still shaped.
QFont Unshaped(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace

// The glyphs the layout shaped for the characters [from, to) of one row, shaped once and drawn
// piece by piece. While every character has one glyph, left to right, a piece is a slice of them;
// otherwise each piece asks the layout for its own glyphs.
class TMemo::RowGlyphs {
public:
    RowGlyphs(const QTextLine& line, int from, int to)
        : line_(line), from_(from), to_(to), runs_(line.glyphRuns(from, to - from))
    {
        for (QGlyphRun& run : runs_)
            Plain(run);
        IndexCharacters();
    }

    const QTextLine& Line() const { return line_; }

    // Draws the glyphs of the characters [from, to), positioned from the top left of the block.
    void Draw(QPainter& painter, QPointF blockTop, int from, int to) const
    {
        if (runStarts_.empty()) {
            for (QGlyphRun run : line_.glyphRuns(from, to - from))
                painter.drawGlyphRun(blockTop, Plain(run));
            return;
        }
        for (qsizetype k = 0; k < runs_.size(); ++k) {
            const QList<quint32> indexes = runs_[k].glyphIndexes();
            const QList<QPointF> positions = runs_[k].positions();
            const int runFrom = from_ + runStarts_[k];
            const int first = std::max(from, runFrom);
            const int last = std::min(to, runFrom + int(indexes.size()));
            if (first >= last)
                continue;
            QGlyphRun part = runs_[k];
            part.setRawData(indexes.constData() + (first - runFrom), positions.constData() + (first - runFrom),
                            last - first);
            painter.drawGlyphRun(blockTop, part);
        }
    }

    // The x at which the character at `position` starts, in the block's coordinates.
    qreal X(int position) const
    {
        if (runStarts_.empty() || position < from_ || position >= to_)
            return line_.cursorToX(position);
        const int offset = position - from_;
        const auto run = std::upper_bound(runStarts_.begin(), runStarts_.end(), offset) - 1;
        return runs_[run - runStarts_.begin()].positions()[offset - *run].x();
    }

private:
    static QGlyphRun& Plain(QGlyphRun& run)
    {
        run.setUnderline(false);
        run.setOverline(false);
        run.setStrikeOut(false);
        return run;
    }

    // Notes where each run starts among the characters, if every character has one glyph and the
    // glyphs go left to right; leaves runStarts_ empty otherwise.
    void IndexCharacters()
    {
        int characters = 0;
        qreal lastX = -std::numeric_limits<qreal>::infinity();
        for (const QGlyphRun& run : runs_) {
            const QList<QPointF> positions = run.positions();
            for (const QPointF& p : positions) {
                if (p.x() <= lastX) {
                    runStarts_.clear();
                    return;
                }
                lastX = p.x();
            }
            runStarts_.push_back(characters);
            characters += int(positions.size());
        }
        if (characters != to_ - from_)
            runStarts_.clear();
    }

    QTextLine line_;
    int from_;
    int to_;
    QList<QGlyphRun> runs_;
    std::vector<int> runStarts_;
};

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
    typing_.setSingleShot(true);
    typing_.setInterval(0);
    connect(&typing_, &QTimer::timeout, this, &TMemo::FinishTyping);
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
    });
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        countedBlocks_ = std::min(countedBlocks_, std::max(0, document()->findBlock(from).blockNumber()));
        MoveMarks(from, removed, added);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        UpdateCaretStatus();
        RepaintAll();
    });
}

// The base class draws background, selection and caret; the text itself is drawn by paintEvent,
// so the base class's glyphs are made transparent.
void TMemo::ApplyPalette()
{
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, Qt::transparent);
        pal.setColor(group, QPalette::HighlightedText, Qt::transparent);
        pal.setColor(group, QPalette::Highlight, QColor(173, 214, 255));
    }
    setPalette(pal);
}

TMemo::RowShape TMemo::CurrentRowShape() const
{
    return {RowWidth(), isVisible(), int(lineWrapMode()), int(wordWrapMode()), font(), tabStopDistance()};
}

// The width the layout breaks rows at, 0 when lines do not wrap.
qreal TMemo::RowWidth() const
{
    if (lineWrapMode() == QPlainTextEdit::NoWrap)
        return 0;
    return viewport()->width() - 2 * document()->documentMargin();
}

// The editor lays blocks out only as they are shown and counts every other block as one row.
// Counting the rows of the blocks up to `block` makes firstLineNumber() exact; the count holds
// until the text above changes or the rows change shape, so on a long document it is paid once.
// Most blocks are counted from their characters' widths; the rest are laid out. With a budget it
// stops after about that many milliseconds; it returns whether `block` was reached.
bool TMemo::CountRowsUpTo(const QTextBlock& block, qint64 budgetMs) const
{
    const RowShape shape = CurrentRowShape();
    if (shape != countedShape_) {
        countedShape_ = shape;
        countedBlocks_ = 0;
        const QTextOption::WrapMode wrap = document()->defaultTextOption().wrapMode();
        rowCounter_.Reset(font(), shape.rowWidth, document()->documentLayout(),
                          wrap == QTextOption::WordWrap || wrap == QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    const int target = block.blockNumber() + 1;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // A local count: laying a block out may resize the scroll bar and so come back here.
    int counted = countedBlocks_;
    bool recounted = false;
    QElapsedTimer clock;
    clock.start();
    for (QTextBlock b = document()->findBlockByNumber(counted); counted < target && b.isValid(); b = b.next()) {
        if (b.layout()->lineCount() == 0)
            recounted = CountRows(b) || recounted;
        ++counted;
        if (budgetMs >= 0 && counted % 256 == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    countedBlocks_ = std::max(countedBlocks_, counted);
    // Rows counted without the layout change the document's height as laying out would have.
    if (recounted)
        emit layout->documentSizeChanged(layout->documentSize());
    return counted >= target;
}

// Gives a block not laid out its rows, by its characters' widths or else by laying it out;
// returns whether the count changed without the layout knowing.
bool TMemo::CountRows(QTextBlock block) const
{
    const std::optional<int> rows = rowCounter_.Rows(block);
    if (!rows) {
        document()->documentLayout()->blockBoundingRect(block);
        return false;
    }
    if (*rows == block.lineCount())
        return false;
    block.setLineCount(*rows);
    return true;
}

// The display row of `position` inside its own block, laying that block out if it is not yet.
QTextLine TMemo::RowAt(const QTextBlock& block, int position) const
{
    if (block.layout()->lineCount() == 0)
        document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineForTextPosition(position - block.position());
}

int TMemo::FirstVisibleLine() const
{
    const QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return 0;
    CountRowsUpTo(block);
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
    CountRowsUpTo(document()->findBlock(textCursor().selectionStart()));
    return CountedCaretLine();
}

// The caret's row by the rows counted so far: exact once the blocks above it are counted.
int TMemo::CountedCaretLine() const
{
    const int start = textCursor().selectionStart();
    const QTextBlock block = document()->findBlock(start);
    const QTextLine line = RowAt(block, start);
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

int TMemo::CaretColumn() const
{
    const int start = textCursor().selectionStart();
    const QTextBlock block = document()->findBlock(start);
    const QTextLine line = RowAt(block, start);
    return start - block.position() - (line.isValid() ? line.textStart() : 0);
}

// On a long document the rows above the caret are counted a slice at a time, so typing never
// waits for them: the panel shows the row as counted so far and is brought up to date as the
// queued slices finish the count. One slice runs per turn of the event loop, however many
// updates a key press makes.
void TMemo::UpdateCaretStatus()
{
    if (!statusLink_)
        return;
    const QTextBlock caretBlock = document()->findBlock(textCursor().selectionStart());
    // While the whole text is replaced (a file opened while the view is scrolled down) the scroll
    // bar moves before the caret has a block again; the change itself updates the panels after.
    if (!caretBlock.isValid())
        return;
    if (!countQueued_ && !CountRowsUpTo(caretBlock, CountSliceMs)) {
        countQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            countQueued_ = false;
            UpdateCaretStatus();
        });
    }
    statusLink_->setPanelText(1, QString::number(CountedCaretLine() + 1));
    statusLink_->setPanelText(2, QString::number(CaretColumn()));
}

std::u16string_view TMemo::RawText()
{
    FinishTyping();
    return mirror_.RawText(document());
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
        || (e->type() == QEvent::ShortcutOverride && !WaitsToType(static_cast<QKeyEvent*>(e)));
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
    if (WaitsToType(e)) {
        if (typed_.isEmpty())
            typedAt_ = textCursor();
        typed_ += e->text();
        typing_.start();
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

// A printable key with no selection to replace, typed into a long line or after keys still
// waiting. What such keys do together is what each would do in turn.
bool TMemo::WaitsToType(const QKeyEvent* e) const
{
    const QString text = e->text();
    if (text.isEmpty() || isReadOnly() || overwriteMode() || textCursor().hasSelection()
        || (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    return !typed_.isEmpty() || textCursor().block().length() > LongLine;
}

void TMemo::FinishTyping()
{
    typing_.stop();
    if (typed_.isEmpty())
        return;
    const QScopedValueRollback kind(editKind_, ov::EditKind::Typing);
    const bool caretThere = textCursor() == typedAt_;
    QTextCursor at = std::exchange(typedAt_, {});
    at.insertText(std::exchange(typed_, {}));
    if (caretThere)
        ensureCursorVisible();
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
    const QFont face = PaintFont();
    painter.setFont(face);
    layoutGlyphs_ = SameGlyphs(font(), face);

    const QRectF clip = e->rect();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > clip.bottom())
            break;
        if (!block.isVisible() || box.bottom() < clip.top())
            continue;
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = box.top() + line.y();
            if (top > clip.bottom())
                break;
            if (top + line.height() >= clip.top())
                PaintRow(painter, line, text, box.topLeft(), clip);
        }
    }
    PaintProblems(painter, clip);
}

// The colouring takes the face and size of the editor font, not its style. Every style property
// is set here: the painter fills unset ones from the widget's own font.
QFont TMemo::PaintFont() const
{
    QFont face = Unshaped(QFont(font().family()));
    face.setPointSizeF(font().pointSizeF());
    face.setStyleHint(QFont::TypeWriter);
    // Set, even empty, so that the painter does not take the editor font's style name ("Bold").
    face.setStyleName({});
    face.setWeight(QFont::Normal);
    face.setStyle(QFont::StyleNormal);
    face.setUnderline(false);
    face.setStrikeOut(false);
    face.setOverline(false);
    return face;
}

// Draws the visible part of one display row, piece by piece, each at the x where the layout
// puts its first character, so glyphs sit where the caret and the selection expect them.
void TMemo::PaintRow(QPainter& painter, const QTextLine& line, const QString& text, QPointF origin,
                     const QRectF& clip)
{
    const int rowStart = line.textStart();
    const QStringView row = QStringView(text).mid(rowStart, line.textLength());
    qsizetype shownFrom = 0;
    qsizetype shownTo = row.size();
    if (clip.left() > origin.x() + line.x() || clip.right() < origin.x() + line.x() + line.naturalTextWidth()) {
        shownFrom = std::max(0, line.xToCursor(clip.left() - origin.x()) - rowStart - 1);
        shownTo = std::min<qsizetype>(row.size(), line.xToCursor(clip.right() - origin.x()) - rowStart + 1);
    }
    if (shownFrom >= shownTo)
        return;
    qsizetype from = shownFrom;
    qsizetype to = shownTo;
    WidenToPieces(row, from, to);

    const QStringView lexed = row.mid(from, to - from);
    rowBytes_.clear();
    ov::EncodeCp1251(Utf16(lexed), rowBytes_, 'A'); // a character outside the code page lexes as a word character

    const QPointF rowTop(origin.x(), origin.y() + line.y());
    const RowGlyphs glyphs(line, rowStart + int(shownFrom), rowStart + int(shownTo));
    ov::CutRow(rowBytes_, [&](const ov::Piece& piece) {
        const qsizetype start = std::max(from + qsizetype(piece.offset), shownFrom);
        const qsizetype end = std::min(from + qsizetype(piece.offset + piece.length), shownTo);
        if (start < end)
            DrawPiece(painter, glyphs, text, rowTop, {rowStart + int(start), rowStart + int(end)}, piece.kind);
    });
}

// Draws the characters [span.first, span.second) of one row in the colour of their class.
void TMemo::DrawPiece(QPainter& painter, const RowGlyphs& glyphs, const QString& text, QPointF rowTop,
                      std::pair<int, int> span, ov::TokenKind kind)
{
    const auto [start, end] = span;
    painter.setPen(PieceColour(kind));
    if (layoutGlyphs_)
        glyphs.Draw(painter, {rowTop.x(), rowTop.y() - glyphs.Line().y()}, start, end);
    else
        DrawChars(painter, glyphs.Line(), text, rowTop, span);
    if (kind == ov::TokenKind::Keyword) {
        painter.setPen(QPen(UnderlineColour, 1, Qt::DotLine));
        const qreal y = rowTop.y() + UnderlineOffset;
        painter.drawLine(QPointF(rowTop.x() + glyphs.X(start), y), QPointF(rowTop.x() + glyphs.X(end), y));
    }
}

// Draws the characters of `span` in the painter's font, resuming around characters that have no
// glyph of their own.
void TMemo::DrawChars(QPainter& painter, const QTextLine& line, const QString& text, QPointF rowTop,
                      std::pair<int, int> span)
{
    const auto [start, end] = span;
    const qreal baseline = rowTop.y() + line.ascent();
    int segment = start;
    for (int i = start; i <= end; ++i) {
        if (i < end && !IsLayoutOnly(text[i]))
            continue;
        if (i > segment)
            painter.drawText(QPointF(rowTop.x() + line.cursorToX(segment), baseline),
                             text.mid(segment, i - segment));
        segment = i + 1;
    }
}

void TMemo::SetProblemMarks(QList<ProblemMark> marks)
{
    marks_ = std::move(marks);
    RepaintAll();
}

// Marks after an edit move with the text; a mark that the edit changes inside is dropped until
// the marks are set again, since what is wrong there may have changed.
void TMemo::MoveMarks(int from, int removed, int added)
{
    const int delta = added - removed;
    marks_.removeIf([&](const ProblemMark& mark) {
        return mark.begin < from + removed && from < mark.end && (removed > 0 || from > mark.begin);
    });
    for (ProblemMark& mark : marks_) {
        if (mark.begin >= from + removed) {
            mark.begin += delta;
            mark.end += delta;
        }
    }
}

void TMemo::PaintProblems(QPainter& painter, const QRectF& clip)
{
    painter.setPen(QPen(ProblemColour, 1));
    const int shownEnd = VisibleTextEnd();
    for (const ProblemMark& mark : marks_) {
        for (const QRectF& row : MarkRows(mark, shownEnd)) {
            if (row.intersects(clip))
                DrawWave(painter, row);
        }
    }
}

// Where the visible text ends: the end of the last block that reaches into the viewport.
int TMemo::VisibleTextEnd() const
{
    const QPointF offset = contentOffset();
    int end = 0;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(offset).top() > viewport()->height())
            break;
        end = block.position() + block.length();
    }
    return end;
}

// Where the text of `mark` stands on the visible display rows, one rectangle per row, in the
// viewport's coordinates: wrapped rows included, as the layout places the characters. Marks
// outside [first visible block, `shownEnd`) are not looked for, which would lay out the blocks
// between them and the view.
QList<QRectF> TMemo::MarkRows(const ProblemMark& mark, int shownEnd) const
{
    QList<QRectF> rows;
    QTextBlock block = firstVisibleBlock();
    if (!block.isValid() || mark.end <= block.position() || mark.begin >= shownEnd)
        return rows;
    if (mark.begin > block.position())
        block = document()->findBlock(mark.begin);
    const QPointF offset = contentOffset();
    for (; block.isValid() && block.position() < mark.end; block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > viewport()->height())
            break;
        const QTextLayout* layout = block.layout();
        for (int i = 0; block.isVisible() && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int start = std::max(mark.begin - block.position(), line.textStart());
            const int end = std::min(mark.end - block.position(), line.textStart() + line.textLength());
            if (start < end)
                rows << QRectF(QPointF(box.left() + line.cursorToX(start), box.top() + line.y()),
                               QPointF(box.left() + line.cursorToX(end), box.top() + line.y() + line.height()));
        }
    }
    return rows;
}

// The messages of the marks under `point` in the viewport, one a line.
QString TMemo::MarkMessagesAt(QPointF point) const
{
    QStringList messages;
    const int shownEnd = VisibleTextEnd();
    for (const ProblemMark& mark : marks_) {
        const QList<QRectF> rows = MarkRows(mark, shownEnd);
        const bool under = std::any_of(rows.begin(), rows.end(), [&](const QRectF& row) { return row.contains(point); });
        if (under && !messages.contains(mark.message))
            messages << mark.message;
    }
    return messages.join(u'\n');
}

bool TMemo::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QString messages = MarkMessagesAt(help->pos());
        if (messages.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), messages, viewport());
        return true;
    }
    return QPlainTextEdit::viewportEvent(e);
}
