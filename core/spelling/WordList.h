#pragma once
// The user's own word list: a UTF-8 text file, one word a line, read at start and added to as
// the user adds words. Pure, no Qt.

#include "files/WholeFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The words of a list file's bytes; blank lines, a byte order mark and line ends of any kind
// are left out.
std::vector<std::u16string> ParseWordList(std::string_view bytes);

// The bytes of a list file holding `words`, each on a line of its own.
std::string FormatWordList(const std::vector<std::u16string>& words);

struct WordListRead {
    std::vector<std::u16string> words;
    std::optional<FileError> error; // a missing file is no error: it is an empty list
};

WordListRead ReadWordList(const std::string& path);

// Adds `word` to the list at `path`, made when missing. Other copies of the program may add to
// the same list at the same time: each reads the list anew under a lock and writes it whole, so
// that no word is lost and a failed write leaves the old list as it was.
std::optional<FileError> AddToWordList(const std::string& path, std::u16string_view word);

} // namespace ov
