#pragma once
// Paints the editor's display rows in colour. The editor draws its own glyphs transparent; this
// cuts each visible row with the markup lexer into delimiter runs, keywords, numbers and words and
// draws every piece over them in the colour of its class, keywords underlined.

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <string>
#include <utility>

namespace ov {
enum class TokenKind : std::uint8_t;
}

class QFont;
class QPainter;
class QString;
class QTextBlock;
class QTextLine;

// `font` laid out glyph by glyph, without shaping, wherever its script allows.
QFont Unshaped(QFont font);

class RowPainter {
public:
    // Readies `painter` for the rows of one paint event in an editor that uses `editorFont`.
    void Begin(QPainter& painter, const QFont& editorFont);

    // Draws the rows of `block` that reach into `clip`, the block's top left standing at `origin`.
    void PaintBlock(QPainter& painter, const QTextBlock& block, QPointF origin, const QRectF& clip);

private:
    class RowGlyphs;
    void PaintRow(QPainter& painter, const QTextLine& line, const QString& text, QPointF origin,
                  const QRectF& clip);
    void DrawPiece(QPainter& painter, const RowGlyphs& glyphs, const QString& text, QPointF rowTop,
                   std::pair<int, int> span, ov::TokenKind kind) const;

    std::string rowBytes_; // reused for every painted row
    bool layoutGlyphs_ = false; // the editor font draws as the colouring face: reuse the layout's glyphs
};
