#pragma once
// The recovery file: a document with unsaved changes as the editor keeps it aside, so that a run
// which ends without saving (killed, power lost) can give the text back. It holds three byte
// strings: the document's name, the stamp of its file on disk when last opened or saved, and the
// text. After a first line naming the format, each is its length in decimal on a line of its own,
// then its bytes; a file cut short or with anything after the text is refused whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

struct RecoveredDocument {
    std::string name;
    std::string stamp;
    std::string text;
};

std::string EncodeRecovery(const RecoveredDocument& doc);
// What comes before the text: the file is these bytes and then the text's `textBytes` bytes.
std::string RecoveryHead(std::string_view name, std::string_view stamp, std::size_t textBytes);
std::optional<RecoveredDocument> DecodeRecovery(std::string_view bytes);

} // namespace ov
