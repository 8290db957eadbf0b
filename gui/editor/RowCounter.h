#pragma once
// The display rows of a plain-text block from its characters' widths, without laying it out,
// wherever those widths tell for sure: a line that fits one row with room to spare, and, once a
// monospace font has proved to add up like its characters, any line that wraps at word
// boundaries.
//
// The proof: the first lines that wrap are laid out too, and the layout must give the same rows
// and row widths; a font that kerns or joins letters fails it, and every line that may wrap is
// then left to the layout, as it is with a proportional font.

#include "text/WrapRows.h"

#include <QFont>

#include <optional>
#include <vector>

class QAbstractTextDocumentLayout;
class QString;
class QTextBlock;

class RowCounter {
public:
    // Forgets what it knew: the font, the row width (0 without word wrap) or the layout changed.
    // `wordsWrap` tells that rows break between words where they can, not anywhere.
    void Reset(const QFont& font, qreal rowWidth, QAbstractTextDocumentLayout* layout, bool wordsWrap);

    // The rows of a block not laid out yet, or nothing when only laying it out tells. While the
    // font is on trial a wrapping block is laid out here, and its rows are the layout's.
    std::optional<int> Rows(const QTextBlock& block);

private:
    struct Metrics {
        std::int32_t advance = -1; // -1: not measured yet
        std::int32_t overhang = 0;
        bool plain = false; // laid out at its own width, one character after another
    };
    const Metrics& MetricsOf(QChar c);
    std::optional<std::int64_t> Measure(const QString& text);
    std::optional<int> Wrapped(const QString& text);
    int OnTrial(const QTextBlock& block, std::optional<int> counted);
    bool RowsAddUp(const QTextBlock& block) const;

    enum class Trust { OnTrial, Trusted, Distrusted };
    static constexpr int TrialLines = 8;

    QFont font_;
    std::int64_t width_ = 0; // 1/64 pixel; 0 without word wrap
    std::int32_t maxOverhang_ = 0;
    std::int64_t oneRowRoom_ = 0; // a line narrower than this surely fits, whatever the font does
    QAbstractTextDocumentLayout* layout_ = nullptr;
    Trust trust_ = Trust::OnTrial;
    int trialsPassed_ = 0;
    std::vector<Metrics> metrics_;
    std::vector<ov::WrapChar> line_; // reused for every line
};
