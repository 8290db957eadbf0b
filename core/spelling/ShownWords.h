#pragma once
// Which words of a page the spelling check looks at: the words the site shows as text, read the
// way the tag reader reads the page. Plain text, link texts, image titles and running-line texts
// are shown; tag words, separators, addresses, logins, numbers, widths, colour codes, settings,
// and everything inside a tag the markup check flags are not. The site joins the lines of a page,
// so a word cut by a line break is one word. Pure, no Qt.

#include "markup/TagReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

enum class Alphabet : std::uint8_t {
    Cyrillic,
    Latin,
    Mixed, // letters of both in one word
};

struct ShownWord {
    Span span;                // in the text as given, line breaks inside the word included
    std::u16string_view word; // as the site shows it, without line breaks; valid during the call
    Alphabet alphabet;
};

// The stretches of `text` that the site shows as text, in text order, as the tag reader reads it.
std::vector<Span> ShownStretches(std::u16string_view text);

// Hands each word of `stretch` that is to be checked to `onWord`, in text order. A word is a run
// of letters, with hyphens and apostrophes between them; words with digits or underscores, single
// letters, and whatever stands in an address, a mail address or a domain name are left out. A
// word of both alphabets joined by hyphens ("iPhone-а") is handed out part by part.
void ForEachWord(std::u16string_view text, Span stretch, const std::function<void(const ShownWord&)>& onWord);

// Hands each word of `stretches` (as ShownStretches gives them) to `onWord`: first the words that
// reach into `first`, in text order; then, after `firstDone` is called, all the others in text
// order. Stops as soon as `onWord` returns false.
void ForEachPageWord(std::u16string_view text, const std::vector<Span>& stretches, Span first,
                     const std::function<bool(const ShownWord&)>& onWord, const std::function<void()>& firstDone);

// The alphabet of a word's letters.
Alphabet AlphabetOf(std::u16string_view word);

} // namespace ov
