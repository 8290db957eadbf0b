#include "document/Recovery.h"

#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "files/RecoveryFile.h"
#include "files/WholeFile.h"
#include "platform/HeapReuse.h"
#include "platform/ThreadPriority.h"
#include "text/Utf8.h"
#include "texts/Strings.h"
#include "widgets/Utf16.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

const QString Suffix = u".recovery"_s;

QString LockPath(const QString& recoveryPath)
{
    return recoveryPath.chopped(Suffix.size()) + u".lock"_s;
}

std::optional<ov::RecoveredDocument> ReadRecovery(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return ov::DecodeRecovery(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// The recovery file's head, then the text.
class HeadAndText : public ov::ByteSource {
public:
    HeadAndText(std::string head, const std::string& text) : head_(std::move(head)), text_(text) {}
    std::size_t Size() override { return head_.size() + text_.size(); }
    std::string_view Next() override
    {
        const std::string_view pieces[] = {head_, text_, {}};
        return pieces[std::min<std::size_t>(next_++, 2)];
    }

private:
    std::string head_;
    const std::string& text_;
    std::size_t next_ = 0;
};

} // namespace

Recovery::Recovery(TMemo* editor, DocumentCommands* documents, const QString& folder, int delayMs, QObject* parent)
    : QObject(parent)
    , editor_(editor)
    , documents_(documents)
    , folder_(folder)
{
    QDir().mkpath(folder);
    const QString base = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    path_ = base + Suffix;
    lock_ = std::make_unique<QLockFile>(LockPath(path_));
    // Without a lock of its own another copy could take the file for one left behind, so a copy
    // that cannot lock keeps nothing aside.
    if (!lock_->tryLock(0))
        lock_.reset();
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    timer_.callOnTimeout(this, &Recovery::WriteNow);
    slice_.setSingleShot(true);
    slice_.setInterval(0);
    slice_.callOnTimeout(this, &Recovery::CopyNextSlice);
    QTextDocument* document = editor->document();
    connect(document, &QTextDocument::contentsChanged, this, &Recovery::TextChanged);
    // The changed mark alone never removes the copy: a command may clear and set it again inside
    // one edit. It is looked at once the text has rested, like the text itself.
    connect(document, &QTextDocument::modificationChanged, this, &Recovery::TextChanged);
    connect(documents, &DocumentCommands::textDiscarded, this, &Recovery::Remove);
    // Saved or opened, the editor holds exactly what its file does.
    connect(documents, &DocumentCommands::fileUsed, this, &Recovery::Remove);
}

Recovery::~Recovery()
{
    Remove();
}

// Each change starts the wait afresh, so the text is put aside once typing pauses: never inside a
// keystroke, and a large document is not written over and over while the user types. A copy
// being made is given up: it would be of a text that is no longer there.
void Recovery::TextChanged()
{
    if (!lock_)
        return;
    slice_.stop();
    copy_.reset();
    timer_.start();
}

// The copy is made a slice at a time, so that however large the text, no turn of the event loop
// waits for more than a slice; it is written in the background.
void Recovery::WriteNow()
{
    if (!lock_)
        return;
    if (!DiffersFromFile()) {
        Remove();
        return;
    }
    // One write at a time: while the last one runs, this one waits for another pause.
    if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        timer_.start();
        return;
    }
    StartCopy();
    CopyNextSlice();
}

void Recovery::StartCopy()
{
    copy_ = Copy{documents_->FileName().toStdString(), ov::StampText(documents_->Stamp()), {},
                 QFile::encodeName(path_).toStdString()};
    copied_ = 0;
}

// A slice a turn of the event loop, once the editor gives its text without holding the turn up.
void Recovery::CopyNextSlice()
{
    if (const std::optional<std::u16string_view> text = editor_->RawTextSoon())
        CopySlice(*text, SliceCharacters);
    else
        slice_.start();
}

// The editor's raw text keeps no-break spaces; its paragraph separators become line feeds.
void Recovery::CopySlice(std::u16string_view text, std::size_t characters)
{
    // Room for two bytes a character, as Cyrillic takes, made at once: a copy that grows as it
    // goes would be moved whole each time it outgrows its room.
    if (copied_ == 0)
        copy_->text.reserve(2 * text.size());
    const std::size_t end = ov::SliceEnd(text, copied_, characters);
    ov::AppendUtf8Lines(copy_->text, text.substr(copied_, end - copied_));
    copied_ = end;
    if (copied_ < text.size()) {
        slice_.start();
        return;
    }
    writing_ = std::async(std::launch::async, &Recovery::Write, std::move(*copy_));
    copy_.reset();
}

// Every byte is counted and flushed before the file replaces the last one; a failed write leaves
// the text kept aside before as it was.
void Recovery::Write(Copy copy)
{
    ov::LowerThreadPriority();
    HeadAndText bytes(ov::RecoveryHead(copy.name, copy.stamp, copy.text.size()), copy.text);
    ov::WriteWholeFile(copy.path, bytes);
    // Like the spelling check's copy, this one leaves no pages behind in the heap.
    ov::DropPages(copy.text.data(), copy.text.capacity());
}

// At once and whole, waiting for the write: for a text that has just been restored.
void Recovery::KeepNow()
{
    if (!lock_ || !DiffersFromFile())
        return;
    timer_.stop();
    slice_.stop();
    WaitForWrite();
    StartCopy();
    CopySlice(editor_->RawText(), std::size_t(-1));
    WaitForWrite();
}

// An untitled document has no file: only a text of its own is worth keeping.
bool Recovery::DiffersFromFile() const
{
    if (!editor_->document()->isModified())
        return false;
    return documents_->FileName() != QtText(Strings::UntitledName) || !editor_->document()->isEmpty();
}

void Recovery::WaitForWrite()
{
    if (writing_.valid())
        writing_.wait();
}

// A write still running would bring the file back after it went.
void Recovery::Remove()
{
    timer_.stop();
    slice_.stop();
    copy_.reset();
    WaitForWrite();
    QFile::remove(path_);
}

void Recovery::OfferLeftovers()
{
    RemoveStaleLocks();
    QFileInfoList files = QDir(folder_).entryInfoList({u"*"_s + Suffix}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    for (const QFileInfo& file : files) {
        if (file.absoluteFilePath() != path_ && Offer(file.absoluteFilePath()))
            return;
    }
}

// Copies that ended with nothing to restore leave only their lock behind.
void Recovery::RemoveStaleLocks()
{
    for (const QFileInfo& file : QDir(folder_).entryInfoList({u"*.lock"_s}, QDir::Files)) {
        if (QFileInfo::exists(file.absoluteFilePath().chopped(5) + Suffix))
            continue;
        QLockFile stale(file.absoluteFilePath());
        stale.setStaleLockTime(0);
        if (stale.tryLock(0))
            stale.unlock();
    }
}

// A file whose lock is held belongs to a copy still running; one that cannot be read whole is
// left where it is.
bool Recovery::Offer(const QString& path)
{
    QLockFile owner(LockPath(path));
    owner.setStaleLockTime(0); // only a lock whose process is gone counts as left behind
    if (!owner.tryLock(0))
        return false;
    const auto doc = ReadRecovery(path);
    if (!doc)
        return false;
    const QString name = QString::fromStdString(doc->name);
    const QString time = QLocale(QLocale::Russian).toString(QFileInfo(path).lastModified(), u"dd.MM.yyyy HH:mm"_s);
    const QString text = u"Восстановить несохранённый текст?\n\nФайл: %1\nВремя: %2"_s.arg(name, time);
    DocumentDialogs& dialogs = documents_->Dialogs();
    // Only an explicit Нет throws the text away; Отмена, Escape or the close box keep it for the
    // next start.
    const auto answer = dialogs.AskDefault(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                           QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        if (answer == QMessageBox::No)
            QFile::remove(path);
        return false;
    }
    const ov::FileStamp stamp = ov::ParseStamp(doc->stamp).value_or(ov::FileStamp{});
    documents_->Restore(name, QString::fromStdString(doc->text), stamp);
    // The text is kept aside again before the old file goes.
    KeepNow();
    QFile::remove(path);
    return true;
}
