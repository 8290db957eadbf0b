#include "editor/RowCounter.h"

#include "widgets/Utf16.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace {

std::int64_t Units(qreal pixels)
{
    return std::llround(pixels * 64);
}

// Characters laid out one after another, each at its own width: below the Hebrew block, no
// control, mark, soft hyphen or line separator.
bool IsPlainChar(QChar c)
{
    const QChar::Category category = c.category();
    return c.unicode() < 0x590 && category != QChar::Other_Control && category != QChar::Other_Format
        && category != QChar::Separator_Line && category != QChar::Separator_Paragraph && !c.isMark();
}

// Whether narrow and wide letters, Latin and Russian, take the same width. The font's own
// fixed-pitch flag is not always set for fonts that are.
bool IsMonospace(const QFontMetricsF& metrics)
{
    const qreal width = metrics.horizontalAdvance(u'W');
    for (const char16_t c : u"i .mЖш")
        if (c && metrics.horizontalAdvance(QChar(c)) != width)
            return false;
    return true;
}

} // namespace

void RowCounter::Reset(const QFont& font, qreal rowWidth, QAbstractTextDocumentLayout* layout, bool wordsWrap)
{
    font_ = font;
    layout_ = layout;
    const QFontMetricsF metrics(font);
    width_ = Units(rowWidth);
    maxOverhang_ = std::int32_t(Units(std::max(0.0, -metrics.minRightBearing())));
    oneRowRoom_ = width_ - 2 * Units(metrics.maxWidth());
    // A proportional font kerns some pairs of letters and not others, which a few lines on trial
    // may not show; only a monospace font is put on trial.
    trust_ = wordsWrap && IsMonospace(metrics) ? Trust::OnTrial : Trust::Distrusted;
    trialsPassed_ = 0;
    metrics_.clear();
}

const RowCounter::Metrics& RowCounter::MetricsOf(QChar c)
{
    if (metrics_.empty())
        metrics_.resize(0x10000);
    Metrics& m = metrics_[c.unicode()];
    if (m.advance < 0) {
        const QFontMetricsF metrics(font_);
        m.advance = std::int32_t(Units(metrics.horizontalAdvance(c)));
        m.overhang = std::int32_t(Units(std::max(0.0, -metrics.rightBearing(c))));
        m.plain = IsPlainChar(c);
    }
    return m;
}

// Fills line_ with the widths of `text` and returns their sum; nothing when a character is not
// laid out at its own width.
std::optional<std::int64_t> RowCounter::Measure(const QString& text)
{
    line_.resize(std::size_t(text.size()));
    std::int64_t total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Metrics& m = MetricsOf(text[i]);
        if (!m.plain)
            return std::nullopt;
        line_[std::size_t(i)].advance = m.advance;
        line_[std::size_t(i)].overhang = m.overhang;
        total += m.advance;
    }
    return total;
}

// The rows of a measured line by its break opportunities, or nothing where they do not tell.
std::optional<int> RowCounter::Wrapped(const QString& text)
{
    const std::u16string_view view = Utf16(text);
    if (ov::HasSimpleBreaks(view)) {
        ov::SimpleBreaks(view, line_);
    } else {
        for (std::size_t i = 0; i < line_.size(); ++i) {
            line_[i].space = view[i] == u' ';
            line_[i].breakBefore = false;
        }
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary())
            line_[std::size_t(at)].breakBefore = true;
    }
    return ov::CountWrappedRows(line_, width_, maxOverhang_);
}

std::optional<int> RowCounter::Rows(const QTextBlock& block)
{
    const QString text = block.text();
    if (width_ == 0)
        return text.contains(QChar::LineSeparator) ? std::nullopt : std::optional<int>(1);
    const std::optional<std::int64_t> total = Measure(text);
    if (!total)
        return std::nullopt;
    if (*total <= oneRowRoom_)
        return 1;
    if (trust_ == Trust::Distrusted)
        return std::nullopt;
    const std::optional<int> counted = Wrapped(text);
    if (trust_ == Trust::OnTrial)
        return OnTrial(block, counted);
    return counted;
}

// Lays the block out and compares: the rows where the count told them, and every row's width.
int RowCounter::OnTrial(const QTextBlock& block, std::optional<int> counted)
{
    layout_->blockBoundingRect(block);
    const QTextLayout* laidOut = block.layout();
    const int rows = laidOut->lineCount();
    if ((counted && *counted != rows) || Units(laidOut->lineAt(0).width()) != width_ || !RowsAddUp(block))
        trust_ = Trust::Distrusted;
    else if (counted && ++trialsPassed_ == TrialLines)
        trust_ = Trust::Trusted;
    return rows;
}

// Whether each laid-out row is as wide as its characters' own widths add up to, up to the spaces
// it ends in, which the layout may leave out of its width.
bool RowCounter::RowsAddUp(const QTextBlock& block) const
{
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine row = layout->lineAt(i);
        int end = row.textStart() + row.textLength();
        while (end > row.textStart() && text[end - 1] == u' ')
            --end;
        std::int64_t sum = 0;
        for (int at = row.textStart(); at < end; ++at)
            sum += line_[std::size_t(at)].advance;
        if (Units(row.cursorToX(end) - row.cursorToX(row.textStart())) != sum)
            return false;
    }
    return true;
}
