#pragma once
// The text of a QTextDocument kept beside it and brought up to date on every change, so that
// reading the whole text costs no walk over the thousands of pieces the document holds it in.
// When the whole text is set anew, as a file is opened, it is read from the document only when
// it is next asked for: opening a large file does not wait for a copy nobody has asked for yet.

#include "text/TextMirror.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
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

    QPointer<QTextDocument> document_;
    // The document's characters in the positions its changes are reported in: the raw text
    // and the separator that ends the last line.
    ov::TextMirror mirror_;
    bool stale_ = true; // the copy is to be made from the whole text when next asked for
    int rebuilds_ = 0;
    Listener listener_;
};
