#pragma once
// The text of a QTextDocument kept beside it and brought up to date on every change, so that
// reading the whole text costs no walk over the thousands of pieces the document holds it in.
// When the whole text is set anew, as a file is opened, it is read from the document only when
// it is next asked for: opening a large file does not wait for a copy nobody has asked for yet.

#include "text/TextMirror.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QTextDocument;

class DocumentMirror : public QObject {
public:
    explicit DocumentMirror(QTextDocument* document);

    // The text of `document`, as toRawText() gives it: U+2029 between lines, no-break spaces and
    // every other character as they are. Following another document than the last one starts
    // from that document's present text. Valid until the document changes.
    std::u16string_view RawText(QTextDocument* document);

    // For work in the background: the text as RawText gives it, when that moves little of the copy
    // now. Otherwise the copy's free room moves a slice toward the nearer end of the text and
    // nothing is given; the work asks again on a later turn of the event loop, so that none of its
    // turns moves a large text whole. Once the work has read, the room walks back, a slice a turn,
    // to where edits are expected.
    std::optional<std::u16string_view> RawTextSoon(QTextDocument* document);
    // Where the next edit is expected: the caret. Unless the background work is reading, the free
    // room walks there.
    void ExpectEditsAt(std::size_t position);
    // Where the copy's free room stands, as a position in the text.
    std::size_t RoomAt() const { return mirror_.RoomAt(); }

    // Told of each change as the copy takes it: where it was, the characters it removed (read
    // from the copy before it changes) and the characters it added. A change the copy cannot
    // follow character by character (the whole text set or cleared, another document followed)
    // is told to `reset` instead, and the copy is made again at once, so the next change can be
    // told in full.
    struct Listener {
        std::function<void(std::size_t from, std::u16string removed, std::u16string_view added)> changed;
        std::function<void()> reset;
    };
    void Listen(Listener listener);

    // How often the copy was made from the whole text: after each large change, and when asked
    // for after a document was followed, its whole text set anew, or a change reported that did
    // not add up.
    int Rebuilds() const { return rebuilds_; }

private:
    void Follow(QTextDocument* document);
    void Change(int from, int removed, int added);
    void Rebuild();
    void Take(int from, int removed, int added, bool large);
    void Reset();
    void WalkRoomBack();

    QPointer<QTextDocument> document_;
    // The document's characters in the positions its changes are reported in: the raw text
    // and the separator that ends the last line.
    ov::TextMirror mirror_;
    bool stale_ = true; // the copy is to be made from the whole text when next asked for
    int rebuilds_ = 0;
    Listener listener_;
    std::size_t editsAt_ = 0;
    QTimer reading_; // runs while the background work reads, a little longer than its pauses
    QTimer walking_; // moves the free room back to editsAt_, a slice each turn
};
