#pragma once
// Keeps a document with unsaved changes safe from a run that ends without saving. Shortly after
// the text changes, the text and its name go to a recovery file of this running copy in the
// user's data folder. The file goes again once the document is saved, opened or discarded, the
// window is closed, or the text is back to what its file holds. Each running copy holds a lock
// beside its recovery file, so a copy that starts later offers back only what copies that are no
// longer running left behind.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DocumentCommands;
class TMemo;

class Recovery : public QObject {
    Q_OBJECT
public:
    // How long after the last change the text is put aside.
    static constexpr int DefaultDelayMs = 1500;
    // How much of the text goes into the copy at one turn of the event loop: under a millisecond.
    static constexpr std::size_t SliceCharacters = std::size_t(1) << 16;

    // Keeps the text of `editor`, the document of `documents`, in `folder`.
    Recovery(TMemo* editor, DocumentCommands* documents, const QString& folder, int delayMs = DefaultDelayMs,
             QObject* parent = nullptr);
    ~Recovery() override;

    // Asks, for each recovery file of a copy that is no longer running, newest first, whether to
    // restore its text; Yes restores it and asks about no more, No deletes it, Cancel keeps it.
    void OfferLeftovers();

private:
    struct Copy {
        std::string name;
        std::string stamp;
        std::string text; // UTF-8, line feeds between lines
        std::string path;
    };
    static void Write(Copy copy);
    void TextChanged();
    void WriteNow();
    void StartCopy();
    void CopyNextSlice();
    void CopySlice(std::u16string_view text, std::size_t characters);
    void KeepNow();
    bool DiffersFromFile() const;
    void WaitForWrite();
    void Remove();
    void RemoveStaleLocks();
    bool Offer(const QString& path);

    TMemo* editor_;
    DocumentCommands* documents_;
    QString folder_;
    QString path_; // this copy's recovery file
    std::unique_ptr<QLockFile> lock_;
    QTimer timer_;
    QTimer slice_;            // copies the next slice at the next turn of the event loop
    std::optional<Copy> copy_; // the copy being made, if any
    std::size_t copied_ = 0;  // how many of the editor's characters it holds
    std::future<void> writing_; // the write running in the background, if any
};
