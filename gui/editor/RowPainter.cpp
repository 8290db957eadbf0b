#include "editor/RowPainter.h"

#include "lexer/Lexer.h"
#include "text/Codepage.h"
#include "widgets/Utf16.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QColor DelimiterColour(255, 0, 0);
const QColor KeywordColour(0, 0, 255);
const QColor UnderlineColour(255, 128, 0);
const QColor NumberColour(0, 128, 0);
const QColor WordColour(0, 0, 0);
constexpr int UnderlineOffset = 13; // pixels below the row's top, whatever the font size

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

bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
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

// Whether text laid out in `layoutFont` has the glyphs and advances it would have in `face`.
bool SameGlyphs(const QFont& layoutFont, const QFont& face)
{
    return layoutFont.weight() == face.weight() && layoutFont.style() == face.style()
        && layoutFont.stretch() == face.stretch() && layoutFont.letterSpacing() == face.letterSpacing()
        && layoutFont.wordSpacing() == face.wordSpacing() && layoutFont.capitalization() == face.capitalization()
        && QFontInfo(layoutFont).family() == QFontInfo(face).family()
        && QFontInfo(layoutFont).pointSizeF() == QFontInfo(face).pointSizeF();
}

// Draws the characters of `span` in the painter's font, resuming around characters that have no
// glyph of their own.
void DrawChars(QPainter& painter, const QTextLine& line, const QString& text, QPointF rowTop,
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

// The colouring takes the face and size of the editor font, not its style. Every style property
// is set here: the painter fills unset ones from the widget's own font.
QFont PaintFont(const QFont& editorFont)
{
    QFont face = Unshaped(QFont(editorFont.family()));
    face.setPointSizeF(editorFont.pointSizeF());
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

} // namespace

// The editor's text is Windows-1251: Latin and Cyrillic letters, digits and signs, which need no
// OpenType shaping to be drawn right. Laying them out unshaped, glyph by glyph, costs a fraction of
// shaping them, which counts on a long line: every keystroke lays the whole line out again. Scripts
// that cannot be drawn without shaping are still shaped.
QFont Unshaped(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// The glyphs the layout shaped for the characters [from, to) of one row, shaped once and drawn
// piece by piece. While every character has one glyph, left to right, a piece is a slice of them;
// otherwise each piece asks the layout for its own glyphs.
class RowPainter::RowGlyphs {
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

void RowPainter::Begin(QPainter& painter, const QFont& editorFont)
{
    const QFont face = PaintFont(editorFont);
    painter.setFont(face);
    layoutGlyphs_ = SameGlyphs(editorFont, face);
}

void RowPainter::PaintBlock(QPainter& painter, const QTextBlock& block, QPointF origin, const QRectF& clip)
{
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal top = origin.y() + line.y();
        if (top > clip.bottom())
            break;
        if (top + line.height() >= clip.top())
            PaintRow(painter, line, text, origin, clip);
    }
}

// Draws the visible part of one display row, piece by piece, each at the x where the layout
// puts its first character, so glyphs sit where the caret and the selection expect them.
void RowPainter::PaintRow(QPainter& painter, const QTextLine& line, const QString& text, QPointF origin,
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
    ov::CutRow(rowBytes_, [&](const ov::RowPiece& piece) {
        const qsizetype start = std::max(from + qsizetype(piece.offset), shownFrom);
        const qsizetype end = std::min(from + qsizetype(piece.offset + piece.length), shownTo);
        if (start < end)
            DrawPiece(painter, glyphs, text, rowTop, {rowStart + int(start), rowStart + int(end)}, piece.kind);
    });
}

// Draws the characters [span.first, span.second) of one row in the colour of their class.
void RowPainter::DrawPiece(QPainter& painter, const RowGlyphs& glyphs, const QString& text, QPointF rowTop,
                           std::pair<int, int> span, ov::TokenKind kind) const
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
