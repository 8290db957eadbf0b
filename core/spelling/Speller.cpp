/*
 * Judges single words and offers corrections by combining two Hunspell dictionaries, a set of
 * accepted words and a cache of earlier answers. MisspeltWords passes the shown words of a page to
 * Speller::Knows, which asks the cache, then the accepted words, then the dictionary of the word's
 * alphabet, where "е" and "ё" are also exchanged. Suggestions takes Hunspell's proposals and
 * reorders them by a weighted edit distance. Words stay UTF-16 until Speller::Dictionary converts
 * them to the encoding its files use. Accepting a word empties the cache, because cached answers
 * depend on the accepted words.
 */
#include "spelling/Speller.h"

#include "text/Utf8.h"

#include <hunspell.hxx>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <filesystem>
#include <utility>

namespace ov {

namespace {

// At 1,048,576 answers Knows empties the cache whole, so no order of use has to be kept.
constexpr std::size_t MostRemembered = std::size_t(1) << 20;
// Each place costs one more lookup, so an unknown word without "ё" takes at most five.
constexpr std::size_t MostYoPlaces = 4; // places of "е" tried as "ё" in one word

constexpr char16_t Ye = u'е', CapitalYe = u'Е', Yo = u'ё', CapitalYo = u'Ё';

char16_t Lower(char16_t c)
{
    // These capitals lie 0x20 below their small letters. 0xD7 is the multiplication sign, which
    // sits among the Latin-1 capitals but has no small form.
    if ((c >= u'A' && c <= u'Z') || (c >= u'А' && c <= u'Я') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return char16_t(c + 0x20);
    // Ё and its neighbours lie outside the run from А to Я and are 0x50 away from their small
    // forms: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 0x50);
    return c;
}

char16_t Upper(char16_t c)
{
    // The mirror of Lower: 0xF7 is the division sign, and ÿ (0xFF) stays as it is because its
    // capital lies outside Latin-1.
    if ((c >= u'a' && c <= u'z') || (c >= u'а' && c <= u'я') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return char16_t(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return char16_t(c - 0x50);
    return c;
}

std::u16string Lowered(std::u16string_view word)
{
    std::u16string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

std::u16string Uppered(std::u16string_view word)
{
    std::u16string upper(word);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

std::u16string Capitalized(std::u16string_view word)
{
    std::u16string capital(word);
    if (!capital.empty())
        capital[0] = Upper(capital[0]);
    return capital;
}

// Hunspell's names of the 8-bit code pages, as iconv knows them.
std::string IconvName(std::string name)
{
    if (name == "microsoft-cp1251")
        return "CP1251";
    return name;
}

const char* NativeUtf16()
{
    // Naming the byte order keeps iconv from writing a byte order mark, and lets the memory of a
    // char16_t string pass as bytes without swapping.
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

// Converts with `cd`; nothing when some character has no place in the target encoding.
std::optional<std::string> Convert(iconv_t cd, std::string_view bytes)
{
    // Going from an 8-bit page to UTF-16 doubles the size, which is the largest growth needed
    // here; the other way shrinks.
    std::string out(bytes.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // The descriptor is reused for word after word, so it is put back in its initial state in case
    // an earlier conversion stopped midway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == std::size_t(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

bool IsVowel(char16_t c)
{
    return std::u16string_view(u"аеёиоуыэюяaeiouy").find(Lower(c)) != std::u16string_view::npos;
}

// How far apart two words are: a letter added, dropped, replaced or swapped with the next costs 2,
// a vowel replaced by another 1; case is ignored.
int Distance(std::u16string_view from, std::u16string_view to)
{
    const std::u16string a = Lowered(from);
    const std::u16string b = Lowered(to);
    // cost[i][j] is the price of turning the first i letters of `a` into the first j of `b`. The
    // whole table is kept because a swap looks two rows back.
    std::vector<std::vector<int>> cost(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        for (std::size_t j = 0; j <= b.size(); ++j) {
            // Against an empty word every letter is an addition or a drop, at 2 each.
            if (i == 0 || j == 0) {
                cost[i][j] = 2 * int(i + j);
                continue;
            }
            // "карова" to "корова" replaces one vowel by another and costs 1; "кобова" to "корова"
            // replaces a consonant and costs 2.
            const int replace = a[i - 1] == b[j - 1] ? 0 : IsVowel(a[i - 1]) && IsVowel(b[j - 1]) ? 1 : 2;
            cost[i][j] = std::min({cost[i - 1][j] + 2, cost[i][j - 1] + 2, cost[i - 1][j - 1] + replace});
            // Two neighbours in reverse order count as one slip: "рпивет" to "привет" costs 2
            // here, against 4 for two replacements.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cost[i][j] = std::min(cost[i][j], cost[i - 2][j - 2] + 2);
        }
    return cost[a.size()][b.size()];
}

} // namespace

std::optional<DictionaryFiles> FindDictionary(const std::vector<std::string>& folders, std::string_view name)
{
    for (const std::string& folder : folders) {
        const std::filesystem::path base = std::filesystem::path(folder) / name;
        DictionaryFiles files{base.string() + ".aff", base.string() + ".dic"};
        // With an error code a folder that cannot be examined counts as one without the
        // dictionary, where the other overload would throw.
        std::error_code error;
        if (std::filesystem::is_regular_file(files.aff, error) && std::filesystem::is_regular_file(files.dic, error))
            return files;
    }
    return std::nullopt;
}

// One Hunspell dictionary, with words carried to and from the encoding its affix file names.
class Speller::Dictionary {
public:
    explicit Dictionary(const DictionaryFiles& files)
        : hunspell_(files.aff.c_str(), files.dic.c_str())
    {
        std::string encoding = hunspell_.get_dict_encoding();
        std::transform(encoding.begin(), encoding.end(), encoding.begin(), [](char c) { return char(std::toupper(c)); });
        // A UTF-8 dictionary leaves both descriptors at NoConversion with unreadable_ false, which
        // is how Encode and Decode know to use the UTF-8 functions.
        if (encoding == "UTF-8" || encoding == "UTF8")
            return;
        // The name is fetched again in its own case, since IconvName compares it with a lower-case
        // string.
        encoding = IconvName(hunspell_.get_dict_encoding());
        toDictionary_ = iconv_open(encoding.c_str(), NativeUtf16());
        fromDictionary_ = iconv_open(NativeUtf16(), encoding.c_str());
        // An encoding iconv does not know leaves the dictionary unread: no word is looked up.
        unreadable_ = toDictionary_ == NoConversion || fromDictionary_ == NoConversion;
    }

    ~Dictionary()
    {
        for (iconv_t cd : {toDictionary_, fromDictionary_})
            if (cd != NoConversion)
                iconv_close(cd);
    }

    // Each object closes its own descriptors, so a copy would close them twice.
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    bool Spell(std::u16string_view word)
    {
        const std::optional<std::string> bytes = Encode(word);
        // A word with a letter the dictionary's encoding lacks cannot be in the dictionary, so it
        // counts as unknown without asking Hunspell.
        return bytes && hunspell_.spell(*bytes);
    }

    std::vector<std::u16string> Suggest(std::u16string_view word)
    {
        std::vector<std::u16string> words;
        const std::optional<std::string> bytes = Encode(word);
        if (!bytes)
            return words;
        for (const std::string& suggestion : hunspell_.suggest(*bytes))
            words.push_back(Decode(suggestion));
        return words;
    }

private:
    static inline const iconv_t NoConversion = iconv_t(-1);

    std::optional<std::string> Encode(std::u16string_view word) const
    {
        if (unreadable_)
            return std::nullopt;
        if (toDictionary_ == NoConversion)
            return ToUtf8(word);
        return Convert(toDictionary_, {reinterpret_cast<const char*>(word.data()), word.size() * 2});
    }

    std::u16string Decode(const std::string& bytes) const
    {
        if (fromDictionary_ == NoConversion)
            return FromUtf8(bytes);
        const std::optional<std::string> units = Convert(fromDictionary_, bytes);
        // An unconvertible suggestion becomes an empty string, which Suggestions filters out.
        if (!units)
            return {};
        return std::u16string(reinterpret_cast<const char16_t*>(units->data()), units->size() / 2);
    }

    Hunspell hunspell_;
    iconv_t toDictionary_ = NoConversion;
    iconv_t fromDictionary_ = NoConversion;
    // Tells a failed iconv_open from a UTF-8 dictionary, as both can leave NoConversion in the
    // descriptors.
    bool unreadable_ = false;
};

Speller::Speller(const std::vector<std::string>& folders)
{
    if (const auto files = FindDictionary(folders, RussianDictionary))
        russian_ = std::make_unique<Dictionary>(*files);
    if (const auto files = FindDictionary(folders, EnglishDictionary))
        english_ = std::make_unique<Dictionary>(*files);
}

// Defined here, where Dictionary is a complete type, because the unique_ptr members must be able
// to delete it.
Speller::~Speller() = default;

Speller::Dictionary* Speller::DictionaryFor(Alphabet alphabet) const
{
    switch (alphabet) {
    case Alphabet::Cyrillic: return russian_.get();
    case Alphabet::Latin: return english_.get();
    case Alphabet::Mixed: break;
    }
    return nullptr;
}

bool Speller::Has(Alphabet alphabet) const
{
    return DictionaryFor(alphabet) != nullptr;
}

bool Speller::Knows(std::u16string_view word, Alphabet alphabet)
{
    if (const auto found = known_.find(word); found != known_.end())
        return found->second;
    Dictionary* dictionary = DictionaryFor(alphabet);
    // The accepted words come first, so they pass whatever the dictionary says and are the one way
    // for a Mixed word to pass. A Cyrillic or Latin word whose dictionary was not loaded passes
    // too, so that a missing dictionary does not mark every word.
    const bool known = Accepted(word) || (alphabet != Alphabet::Mixed && !dictionary)
        || (dictionary && DictionaryKnows(*dictionary, word));
    if (known_.size() >= MostRemembered)
        known_.clear();
    known_.emplace(word, known);
    return known;
}

// Tried as written first, then with "ё" for "е" or the other way round.
bool Speller::DictionaryKnows(Dictionary& dictionary, std::u16string_view word) const
{
    if (dictionary.Spell(word))
        return true;
    std::u16string variant(word);
    // With "ё" in the word all of them are replaced at once, for dictionaries that write "е"
    // throughout: "ёлка" is looked up as "елка".
    if (word.find_first_of(u"ёЁ") != word.npos) {
        std::replace(variant.begin(), variant.end(), Yo, Ye);
        std::replace(variant.begin(), variant.end(), CapitalYo, CapitalYe);
        return dictionary.Spell(variant);
    }
    std::size_t tried = 0;
    for (std::size_t i = 0; i < variant.size() && tried < MostYoPlaces; ++i) {
        if (variant[i] != Ye && variant[i] != CapitalYe)
            continue;
        // One place is changed at a time and put back before the next, so "елка" is found as
        // "ёлка", but a form that needs two "ё" is not tried.
        ++tried;
        const char16_t ye = variant[i];
        variant[i] = ye == Ye ? Yo : CapitalYo;
        if (dictionary.Spell(variant))
            return true;
        variant[i] = ye;
    }
    return false;
}

// Known as written, or as the capitalised or upper-case form of an accepted word.
bool Speller::Accepted(std::u16string_view word) const
{
    const std::u16string lower = Lowered(word);
    // The set is searched for the forms the word could have come from, then the match is checked
    // in the other direction. With "Москва" accepted, "МОСКВА" passes as its upper-case form,
    // while "москва" finds the entry but equals none of its forms and fails.
    for (const std::u16string& form : {std::u16string(word), lower, Capitalized(lower)}) {
        if (accepted_.contains(form) && (word == form || word == Capitalized(form) || word == Uppered(form)))
            return true;
    }
    return false;
}

// Hunspell's suggestions, nearest first: a wrong vowel is the likeliest slip (an unstressed one
// above all), then any other letter wrong, missing, added or swapped with the next; among those
// equally near, Hunspell's order stands.
std::vector<std::u16string> Speller::Suggestions(std::u16string_view word, Alphabet alphabet, std::size_t count)
{
    Dictionary* dictionary = DictionaryFor(alphabet);
    std::vector<std::u16string> words = dictionary ? dictionary->Suggest(word) : std::vector<std::u16string>();
    words.erase(std::remove(words.begin(), words.end(), std::u16string()), words.end());
    std::vector<std::pair<int, std::u16string>> ranked;
    // std::move is a mere cast here: the string is moved inside emplace_back, after Distance has
    // read it.
    for (std::u16string& suggestion : words)
        ranked.emplace_back(Distance(word, suggestion), std::move(suggestion));
    // The sort has to be stable, or suggestions of equal distance would lose Hunspell's order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    words.clear();
    for (auto& [distance, suggestion] : ranked)
        words.push_back(std::move(suggestion));
    if (words.size() > count)
        words.resize(count);
    return words;
}

void Speller::Accept(std::u16string_view word)
{
    accepted_.emplace(word);
    // Earlier answers may say that this word or one of its case forms is unknown, and Knows would
    // go on returning them.
    known_.clear();
}

std::vector<Span> MisspeltWords(std::u16string_view text, Speller& speller)
{
    std::vector<Span> misspelt;
    // The whole text is given as the first part, so all the words come in one pass in text order
    // and there is nothing to do when that part is done.
    ForEachPageWord(
        text, ShownStretches(text), {0, text.size()},
        [&](const ShownWord& word) {
            // The span is kept rather than the word, whose view is valid only during the call.
            if (!speller.Knows(word.word, word.alphabet))
                misspelt.push_back(word.span);
            return true;
        },
        [] {});
    return misspelt;
}

} // namespace ov
