#pragma once
// The preview's HTML: the page as the site receives it after Convert, built from what the tag
// reader reads. Pure, no Qt.
//
// The document is safe to show whatever the page holds: every field is HTML-escaped, only
// http, https and mailto addresses become links (anything else is shown as text), and a content
// security policy forbids scripts and every load. Line breaks of the text are left out; breaks
// come only from ^br^. Each problem the reader finds is shown as a mark where it stands.

#include "markup/TagReader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The editor's font, which the page's plain text takes.
struct PreviewFont {
    std::u16string family;
    int pointSize = 10;
};

// The id of the empty element the document holds where `caret` stands, so that a view can
// scroll to it.
inline constexpr std::u16string_view CaretAnchor = u"caret";

// True for the addresses the preview makes into links: http:, https: and mailto:, in any case.
bool IsLinkAddress(std::u16string_view address);

// The whole HTML document for `text`, with the caret anchor before the piece that holds the
// offset `caret` (inside plain text, at the very character).
std::u16string PageHtml(std::u16string_view text, std::size_t caret, const PreviewFont& font);

// The same, for a caller that builds again and again: it keeps its storage from one build to
// the next, so a long page costs no fresh memory each time.
class PageHtmlBuilder {
public:
    // The document, valid until the next build.
    const std::u16string& Build(std::u16string_view text, std::size_t caret, const PreviewFont& font);
    // Where the inside of each part of the last document stands in it, in order; none for a page
    // left whole.
    const std::vector<Span>& Parts() const { return parts_; }

private:
    Markup markup_;
    std::u16string html_;
    std::vector<Span> parts_;
};

} // namespace ov
