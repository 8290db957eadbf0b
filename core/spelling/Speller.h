#pragma once
// The spelling of single words, through Hunspell: Cyrillic words against the Russian dictionary,
// Latin ones against the English one, both as Debian installs them. A word of the user's own list
// or skipped for the run is known in every case form a dictionary word would be: as written, with
// a capital first letter, or in capitals. Not safe to share between threads without a lock. Pure,
// no Qt.

#include "spelling/ShownWords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ov {

inline constexpr std::string_view RussianDictionary = "ru_RU";
inline constexpr std::string_view EnglishDictionary = "en_US";

struct DictionaryFiles {
    std::string aff;
    std::string dic;
};

// The dictionary `name` in the first of `folders` that holds both its files, `name`.aff and
// `name`.dic.
std::optional<DictionaryFiles> FindDictionary(const std::vector<std::string>& folders, std::string_view name);

class Speller {
public:
    // Loads the Russian and the English dictionary found in `folders`; either may be missing.
    explicit Speller(const std::vector<std::string>& folders);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    // Whether the dictionary for the words of `alphabet` was loaded.
    bool Has(Alphabet alphabet) const;

    // Whether `word` is spelt right. A word of an alphabet without a dictionary passes; a word
    // mixing alphabets passes only from the user's list. Where the dictionary allows, "ё" and
    // "е" stand for each other: a word written with "е" passes when the dictionary knows it with
    // "ё" in one of those places, and a word with "ё" passes when it knows it with "е" there.
    bool Knows(std::u16string_view word, Alphabet alphabet);

    // At most `count` spellings the dictionary offers for `word`, best first.
    std::vector<std::u16string> Suggestions(std::u16string_view word, Alphabet alphabet, std::size_t count = 7);

    // Makes `word` known from now on (the user's list, or a word skipped for the run).
    void Accept(std::u16string_view word);

private:
    class Dictionary;
    Dictionary* DictionaryFor(Alphabet alphabet) const;
    bool Accepted(std::u16string_view word) const;
    bool DictionaryKnows(Dictionary& dictionary, std::u16string_view word) const;

    // Looks words up by view, without making strings of them.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
    };
    using WordSet = std::unordered_set<std::u16string, WordHash, std::equal_to<>>;

    std::unique_ptr<Dictionary> russian_;
    std::unique_ptr<Dictionary> english_;
    WordSet accepted_;
    // Words checked so far and the answers; forgotten when a word is accepted, or grown too large.
    std::unordered_map<std::u16string, bool, WordHash, std::equal_to<>> known_;
};

// The words of the page `text` that `speller` does not know, in text order.
std::vector<Span> MisspeltWords(std::u16string_view text, Speller& speller);

} // namespace ov
