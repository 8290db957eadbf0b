#include "app/Recovery.h"

#include "app/DocumentCommands.h"
#include "app/OVEditor.h"
#include "app/RecoveryFile.h"
#include "app/WholeFile.h"
#include "editor/TMemo.h"
#include "resources/Strings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <algorithm>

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

Recovery::Recovery(TForm1& form, const QString& folder)
    : QObject(&form)
    , form_(form)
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
    timer_.setInterval(DelayMs);
    timer_.callOnTimeout(this, &Recovery::WriteNow);
    QTextDocument* document = form.Memo1->document();
    connect(document, &QTextDocument::contentsChanged, this, &Recovery::TextChanged);
    connect(document, &QTextDocument::modificationChanged, this, [this](bool changed) {
        if (!changed)
            Remove();
    });
    connect(form.Documents, &DocumentCommands::textDiscarded, this, &Recovery::Remove);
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

void Recovery::WriteNow()
{
    if (!lock_ || !form_.Memo1->document()->isModified())
        return;
    // The raw text keeps no-break spaces; its paragraph separators become line feeds.
    const QString text = form_.Memo1->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
    const ov::RecoveredDocument doc{form_.FileName.toStdString(), ov::StampText(form_.Documents->Stamp()),
                                    text.toStdString()};
    const std::string bytes = ov::EncodeRecovery(doc);
    // Every byte is counted and flushed before the file replaces the last one; a failed write
    // leaves the text kept aside before as it was.
    ov::WriteWholeFile(QFile::encodeName(path_).toStdString(), bytes);
}

void Recovery::Remove()
{
    timer_.stop();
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
    DocumentDialogs& dialogs = form_.Documents->Dialogs();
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
    form_.Documents->Restore(name, QString::fromStdString(doc->text), stamp);
    WriteNow(); // the text is kept aside again before the old file goes
    QFile::remove(path);
    return true;
}
