#include "document/DocumentCommands.h"

#include "editor/TMemo.h"
#include "files/DocumentFile.h"
#include "files/WholeFile.h"
#include "platform/HeapReuse.h"
#include "texts/Strings.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Qt reads the patterns from the last parentheses; with the details hidden the lists show
// "Текстовый файл Orvanta" and "Все файлы (*.*)", and "*" also lists names without a dot.
const QString FileFilter = u"Текстовый файл Orvanta (*.ov);;Все файлы (*.*) (*)"_s;

// The largest file that is opened: in memory its text takes about five times its size (the bytes,
// the decoded text and the editor's own copy), and the editor counts characters in an int.
constexpr std::size_t MaxDocumentBytes = std::size_t(256) << 20;

class StandardDocumentDialogs final : public DocumentDialogs {
public:
    // The file dialogs open in the folder `startFolder` gives at the time; an empty one is the working directory.
    StandardDocumentDialogs(QWidget* parent, std::function<QString()> startFolder)
        : parent_(parent)
        , startFolder_(std::move(startFolder))
    {
    }

    QString OpenPath() override { return Run(QFileDialog::AcceptOpen); }
    QString SavePath() override { return Run(QFileDialog::AcceptSave); }

    void ShowError(const QString& text) override
    {
        QMessageBox::critical(parent_, QtText(Strings::ApplicationTitle), text);
    }

    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons buttons) override
    {
        return AskDefault(text, buttons, QMessageBox::NoButton);
    }

    QMessageBox::StandardButton AskDefault(const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(QMessageBox::Question, QtText(Strings::ApplicationTitle), text, buttons, parent_);
        box.setDefaultButton(defaultButton);
        const std::pair<QMessageBox::StandardButton, QString> captions[] = {
            {QMessageBox::Yes, u"Да"_s}, {QMessageBox::No, u"Нет"_s}, {QMessageBox::Cancel, u"Отмена"_s}};
        for (const auto& [button, caption] : captions) {
            if (QAbstractButton* b = box.button(button))
                b->setText(caption);
        }
        const int answer = box.exec();
        return buttons.testFlag(QMessageBox::StandardButton(answer)) ? QMessageBox::StandardButton(answer)
                                                                     : QMessageBox::Cancel;
    }

private:
    // Neither dialog asks for the file to exist or warns before replacing one.
    QString Run(QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent_, QString(), startFolder_());
        dialog.setAcceptMode(mode);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(FileFilter);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (mode == QFileDialog::AcceptSave)
            dialog.setDefaultSuffix(u"ov"_s);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    QWidget* parent_;
    std::function<QString()> startFolder_;
};

QString CannotOpen(const QString& path, const QString& reason)
{
    return u"Cannot open file \"%1\". %2"_s.arg(path, reason);
}

QString CannotCreate(const QString& path, const QString& reason)
{
    return u"Cannot create file \"%1\". %2"_s.arg(path, reason);
}

// Why a file could not be read or written, after the path in the error box.
QString Reason(const ov::FileError& error)
{
    switch (error.kind) {
    case ov::FileError::Kind::NotRegularFile:
        return u"Это не обычный файл, а канал, устройство или сокет."_s;
    case ov::FileError::Kind::TooLarge: return u"Text exceeds memo capacity"_s;
    case ov::FileError::Kind::System: break;
    }
    return QString::fromLocal8Bit(std::strerror(error.code));
}

// A character without a glyph, such as NUL, is named by its code alone.
QString UnmappableQuestion(const ov::DocumentCheck& doc)
{
    const char32_t ch = doc.firstUnmappable->character;
    const QString code = u"U+%1"_s.arg(uint(ch), 4, 16, QChar(u'0')).toUpper();
    const QString named = QChar::isPrint(ch) ? u"\"%1\" (%2)"_s.arg(QString::fromUcs4(&ch, 1), code) : code;
    return u"Символ %1 в строке %2 нельзя записать в кодировке Windows-1251; "
           "всего таких символов: %3. При записи каждый из них станет знаком \"?\". Сохранить файл?"_s
        .arg(named)
        .arg(doc.firstUnmappable->line)
        .arg(doc.unmappableCount);
}

// The text of the document file at `path`, or why it cannot be read.
struct FileText {
    QString text;
    QString error; // empty when the text was read
};

FileText ReadDocument(const QString& path)
{
    const ov::FileBytes file = ov::ReadWholeFile(QFile::encodeName(path).toStdString(), MaxDocumentBytes);
    if (file.error)
        return {{}, Reason(*file.error)};
    // Decoded straight into the string the editor takes: a large file is not copied once more.
    QString text(qsizetype(file.bytes.size()), Qt::Uninitialized);
    const auto size = ov::DecodeDocument(file.bytes, reinterpret_cast<char16_t*>(text.data()));
    if (!size)
        return {{}, u"В файле есть нулевой байт (NUL), которого не бывает в текстовом документе."_s};
    text.truncate(qsizetype(*size));
    return {std::move(text), {}};
}

ov::FileStamp StampOf(const QString& path)
{
    return ov::StampOf(QFile::encodeName(path).toStdString());
}

// The name without its folder, as the caption shows it.
QString DisplayName(const QString& fileName)
{
    return QFileInfo(fileName).fileName();
}

} // namespace

DocumentCommands::DocumentCommands(QWidget* window, TMemo* editor, PanelStatusBar* statusBar,
                                   const DocumentActions& actions)
    : QObject(window)
    , window_(window)
    , editor_(editor)
    , statusBar_(statusBar)
    , dialogs_(std::make_unique<StandardDocumentDialogs>(window, [this] { return StartFolder(); }))
{
    connect(actions.newFile, &QAction::triggered, this, &DocumentCommands::OnNew);
    connect(actions.open, &QAction::triggered, this, &DocumentCommands::OnOpen);
    connect(actions.save, &QAction::triggered, this, &DocumentCommands::OnSave);
    connect(actions.saveAs, &QAction::triggered, this, &DocumentCommands::OnSaveAs);
    window->installEventFilter(this);
}

DocumentCommands::~DocumentCommands() = default;

void DocumentCommands::setDialogs(std::unique_ptr<DocumentDialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

void DocumentCommands::SetUntitled()
{
    SetFileName(QtText(Strings::UntitledName));
    stamp_ = seen_ = {};
}

void DocumentCommands::OnNew()
{
    if (!MayDiscard())
        return;
    SetUntitled();
    editor_->clear();
    editor_->document()->setModified(false);
}

void DocumentCommands::OnOpen()
{
    if (!MayDiscard())
        return;
    const QString path = dialogs_->OpenPath();
    if (!path.isEmpty())
        LoadNamed(path);
}

bool DocumentCommands::OnSave()
{
    if (fileName_ == QtText(Strings::UntitledName))
        return OnSaveAs();
    return WriteChecked(fileName_);
}

bool DocumentCommands::OnSaveAs()
{
    const QString path = dialogs_->SavePath();
    if (path.isEmpty() || !WriteChecked(path))
        return false;
    SetFileName(path);
    return true;
}

bool DocumentCommands::MayDiscard()
{
    // A window closed from its frame sends the editor nothing that would put waiting keys in.
    editor_->FinishTyping();
    if (!editor_->document()->isModified())
        return true;
    const QString text = u"Текст в \"%1\" изменён. Сохранить изменения?"_s.arg(DisplayName(fileName_));
    switch (dialogs_->Ask(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return OnSave();
    case QMessageBox::No: emit textDiscarded(); return true;
    default: return false;
    }
}

// Reads the whole file into the editor; on failure shows why and changes nothing.
bool DocumentCommands::Load(const QString& path)
{
    const FileText file = ReadDocument(path);
    if (!file.error.isEmpty()) {
        dialogs_->ShowError(CannotOpen(path, file.error));
        return false;
    }
    editor_->setPlainText(file.text);
    editor_->document()->setModified(false);
    // The file's bytes and the decoded text are gone once this returns; the heap keeps freed
    // blocks for the next large operation, which need not come soon.
    QTimer::singleShot(0, &ov::ReturnFreedMemory);
    return true;
}

// The old file stays whole until every byte of the new text is on the disk.
bool DocumentCommands::Write(const QString& path)
{
    // The raw text keeps no-break spaces as they are and separates lines with U+2029. The file's
    // bytes are made a piece at a time as they are written; characters Windows-1251 cannot hold
    // are asked about before the file changes.
    bool declined = false;
    ov::DocumentBytes bytes(editor_->RawText(), [&](const ov::DocumentCheck& check) {
        declined = !AskUnmappable(check);
        return !declined;
    });
    if (const auto error = ov::WriteWholeFile(QFile::encodeName(path).toStdString(), bytes)) {
        if (!declined)
            dialogs_->ShowError(CannotCreate(path, Reason(*error)));
        return false;
    }
    editor_->document()->setModified(false);
    return true;
}

// The question runs an event loop. Should the text change meanwhile, the bytes made from it are
// no longer to be trusted, and nothing is written.
bool DocumentCommands::AskUnmappable(const ov::DocumentCheck& check)
{
    const int revision = editor_->document()->revision();
    return dialogs_->AskDefault(UnmappableQuestion(check), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes
        && editor_->document()->revision() == revision;
}

void DocumentCommands::SetFileName(const QString& path)
{
    fileName_ = path;
    // The caption reads "[*]" as the place of a changed-text mark; doubled, it shows as written.
    QString shown = DisplayName(path);
    shown.replace(u"[*]"_s, u"[*][*]"_s);
    window_->setWindowTitle(shown + u" - "_s + QtText(Strings::ApplicationTitle));
    statusBar_->setPanelText(0, path);
}

bool DocumentCommands::OpenFile(const QString& path)
{
    return MayDiscard() && LoadNamed(path);
}

bool DocumentCommands::LoadNamed(const QString& path)
{
    if (!Load(path))
        return false;
    SetFileName(path);
    Remember(path);
    return true;
}

// The file's own text goes in first and the restored text over it, as one edit, so that Undo takes
// the text back to the file; a file that cannot be read leaves an empty text under it.
void DocumentCommands::Restore(const QString& name, const QString& text, const ov::FileStamp& stamp)
{
    const FileText file = name == QtText(Strings::UntitledName) ? FileText{} : ReadDocument(name);
    editor_->setPlainText(file.text);
    QTextCursor all(editor_->document());
    all.select(QTextCursor::Document);
    all.insertText(text);
    editor_->moveCursor(QTextCursor::Start);
    SetFileName(name);
    stamp_ = seen_ = stamp;
    editor_->document()->setModified(true);
}

bool DocumentCommands::WriteChecked(const QString& path)
{
    if (!MayOverwrite(path) || !Write(path))
        return false;
    Remember(path);
    return true;
}

void DocumentCommands::Remember(const QString& path)
{
    stamp_ = seen_ = StampOf(path);
    lastFolder_ = QFileInfo(path).absolutePath();
    emit fileUsed(path);
}

// The folder of the document; for an untitled one, the folder of the file last opened or saved.
QString DocumentCommands::StartFolder() const
{
    return fileName_ == QtText(Strings::UntitledName) ? lastFolder_ : QFileInfo(fileName_).absolutePath();
}

// Asks before a save replaces the open file when another program has changed it since it was
// last opened or saved; a file removed meanwhile is simply written again.
bool DocumentCommands::MayOverwrite(const QString& path)
{
    if (path != fileName_ || !stamp_.exists)
        return true;
    const ov::FileStamp now = StampOf(path);
    if (!now.exists || now == stamp_)
        return true;
    seen_ = now; // asked about here, so not again when the window is activated
    const QString text = u"Файл \"%1\" изменён другой программой после того, как был открыт или сохранён здесь. "
                         "Заменить его текстом из редактора?"_s.arg(path);
    return dialogs_->AskDefault(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool DocumentCommands::eventFilter(QObject* watched, QEvent* e)
{
    // Checked once the activation is over, so the question does not open inside the event.
    if (watched == window_ && e->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, &DocumentCommands::CheckOutsideChange, Qt::QueuedConnection);
    return QObject::eventFilter(watched, e);
}

// A file removed from disk leaves the text as it is, marked changed so that it is not lost
// unasked. A file changed on disk is offered again; when the text was changed here too, keeping
// it is the default.
void DocumentCommands::CheckOutsideChange()
{
    if (checking_ || !stamp_.exists)
        return;
    const QString path = fileName_;
    const ov::FileStamp now = StampOf(path);
    if (now == stamp_ || now == seen_)
        return;
    seen_ = now;
    if (!now.exists) {
        editor_->document()->setModified(true);
        return;
    }
    const QScopedValueRollback guard(checking_, true);
    const bool changedHere = editor_->document()->isModified();
    const QString text = changedHere
        ? u"Файл \"%1\" изменён другой программой, а текст здесь тоже изменён. "
          "Загрузить файл заново? Ваши изменения будут потеряны."_s.arg(path)
        : u"Файл \"%1\" изменён другой программой. Загрузить его заново?"_s.arg(path);
    const auto answer = dialogs_->AskDefault(text, QMessageBox::Yes | QMessageBox::No,
                                             changedHere ? QMessageBox::No : QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        LoadNamed(path);
}
