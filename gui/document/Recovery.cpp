#include "document/Recovery.h"

#include "document/DocumentCommands.h"
#include "editor/TMemo.h"
#include "files/RecoveryFile.h"
#include "files/WholeFile.h"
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
// keystroke, and a large document is not written over and over while the user types.
void Recovery::TextChanged()
{
    if (lock_)
        timer_.start();
}

// Taken from the editor at once; encoded and written in the background, so that a large text
// never holds up typing while it goes to the disk.
Recovery::Snapshot Recovery::TakeSnapshot() const
{
    const std::u16string_view text = editor_->RawText();
    return {documents_->FileName().toStdString(), ov::StampText(documents_->Stamp()),
            QtText(text), QFile::encodeName(path_).toStdString()};
}

void Recovery::Write(Snapshot snapshot)
{
    // The raw text keeps no-break spaces; its paragraph separators become line feeds.
    snapshot.text.replace(QChar::ParagraphSeparator, u'\n');
    const std::string bytes = ov::EncodeRecovery({std::move(snapshot.name), std::move(snapshot.stamp),
                                                  snapshot.text.toStdString()});
    // Every byte is counted and flushed before the file replaces the last one; a failed write
    // leaves the text kept aside before as it was.
    ov::WriteWholeFile(snapshot.path, bytes);
}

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
    writing_ = std::async(std::launch::async, &Recovery::Write, TakeSnapshot());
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
    WriteNow();
    WaitForWrite();
    QFile::remove(path);
    return true;
}
