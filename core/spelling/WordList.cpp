/*
 * Keeps a word list in a text file: reading turns its lines into words, and adding a word repeats
 * that read under a lock before the whole list is formatted and written back.
 */
#include "spelling/WordList.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>

namespace ov {

namespace {

constexpr std::size_t MaxListBytes = 64 << 20;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::vector<std::u16string> ParseWordList(std::string_view bytes)
{
    // Left in place, the mark would become part of the first word and keep it from matching.
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    std::vector<std::u16string> words;
    while (!bytes.empty()) {
        // "\r\n" ends one line at "\r" and leaves an empty one before "\n", which is dropped like
        // a blank line.
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        if (end > 0)
            words.push_back(FromUtf8(bytes.substr(0, end)));
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return words;
}

std::string FormatWordList(const std::vector<std::u16string>& words)
{
    std::string bytes;
    for (const std::u16string& word : words)
        bytes += ToUtf8(word) + '\n';
    return bytes;
}

WordListRead ReadWordList(const std::string& path)
{
    FileBytes file = ReadWholeFile(path, MaxListBytes);
    if (file.error && file.error->kind == FileError::Kind::System && file.error->code == ENOENT)
        return {};
    if (file.error)
        return {{}, file.error};
    return {ParseWordList(file.bytes), std::nullopt};
}

std::optional<FileError> AddToWordList(const std::string& path, std::u16string_view word)
{
    // Held until the function returns, so the read, the comparison and the write are one step to
    // others taking the same lock.
    const FileLock lock(FollowLinks(path));
    WordListRead list = ReadWordList(path);
    // Going on after a failed read would replace the file with a list of just the new word.
    if (list.error)
        return list.error;
    if (std::find(list.words.begin(), list.words.end(), word) != list.words.end())
        return std::nullopt;
    list.words.emplace_back(word);
    return WriteWholeFile(path, FormatWordList(list.words));
}

} // namespace ov
