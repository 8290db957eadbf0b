/*
 * Moves a document between the editor and its file, and keeps the window's name for it in step.
 * The commands first pass through MayDiscard where text could be lost, then ask for a path, then
 * run Load or Write, and set the new name only after these succeed. Load and Write do the file
 * work, show their own errors and report the outcome as a bool. The document's modified flag and
 * the form's FileName are the state the commands share.
 */
#include "app/DocumentCommands.h"

#include "app/DocumentFile.h"
#include "app/OVEditor.h"
#include "editor/PanelStatusBar.h"
#include "editor/TMemo.h"
#include "editor/Utf16.h"
#include "resources/Strings.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Qt reads the patterns from the last parentheses; with the details hidden the lists show
// "Текстовый файл Orvanta" and "Все файлы (*.*)", and "*" also lists names without a dot.
const QString FileFilter = u"Текстовый файл Orvanta (*.ov);;Все файлы (*.*) (*)"_s;

// The real dialogs, used until setDialogs puts others in their place; the form is their parent
// window.
class StandardDocumentDialogs final : public DocumentDialogs {
public:
    explicit StandardDocumentDialogs(QWidget* parent) : parent_(parent) {}

    QString OpenPath() override { return Run(QFileDialog::AcceptOpen); }
    QString SavePath() override { return Run(QFileDialog::AcceptSave); }

    void ShowError(const QString& text) override
    {
        QMessageBox::critical(parent_, Strings::ApplicationTitle(), text);
    }

    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons buttons) override
    {
        QMessageBox box(QMessageBox::Question, Strings::ApplicationTitle(), text, buttons, parent_);
        const std::pair<QMessageBox::StandardButton, QString> captions[] = {
            {QMessageBox::Yes, u"Да"_s}, {QMessageBox::No, u"Нет"_s}, {QMessageBox::Cancel, u"Отмена"_s}};
        for (const auto& [button, caption] : captions) {
            // box.button returns null for a button that was not asked for, so one caption table
            // serves every set of buttons.
            if (QAbstractButton* b = box.button(button))
                b->setText(caption);
        }
        const int answer = box.exec();
        // A result outside `buttons` becomes Cancel, so a caller that offers just Yes and No still
        // gets a refusal it can compare with.
        return buttons.testFlag(QMessageBox::StandardButton(answer)) ? QMessageBox::StandardButton(answer)
                                                                     : QMessageBox::Cancel;
    }

private:
    // Neither dialog asks for the file to exist or warns before replacing one.
    QString Run(QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent_);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(FileFilter);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A name typed without a suffix gets one when saving: "notes" becomes "notes.ov".
        if (mode == QFileDialog::AcceptSave)
            dialog.setDefaultSuffix(u"ov"_s);
        // Cancelling gives an empty path, which the commands take as "do nothing".
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    QWidget* parent_;
};

QString CannotOpen(const QString& path, const QString& reason)
{
    // Both markers are filled in one call, so a "%2" inside the path stays as it is and is not
    // replaced by the reason.
    return u"Cannot open file \"%1\". %2"_s.arg(path, reason);
}

QString CannotCreate(const QString& path, const QString& reason)
{
    return u"Cannot create file \"%1\". %2"_s.arg(path, reason);
}

// Needs `doc.firstUnmappable` to be set; Write asks this question only then.
QString UnmappableQuestion(const ov::EncodedDocument& doc)
{
    const char32_t ch = doc.firstUnmappable->character;
    const QString shown = QString::fromUcs4(&ch, 1);
    // Pads the code to at least four hex digits: 0x3B1 gives U+03B1, while 0x1F600 keeps its five.
    const QString code = u"U+%1"_s.arg(uint(ch), 4, 16, QChar(u'0')).toUpper();
    // The first call fills %1 and %2; each later one fills the lowest marker left, so the line
    // must come before the count.
    return u"Символ \"%1\" (%2) в строке %3 нельзя записать в кодировке Windows-1251; "
           "всего таких символов: %4. При записи каждый из них станет знаком \"?\". Сохранить файл?"_s
        .arg(shown, code)
        .arg(doc.firstUnmappable->line)
        .arg(doc.unmappableCount);
}

// The name without its folder, as the caption shows it.
QString DisplayName(const QString& fileName)
{
    return QFileInfo(fileName).fileName();
}

} // namespace

// The form becomes the QObject parent and so deletes this object; its four menu items must exist
// before this runs.
DocumentCommands::DocumentCommands(TForm1* form)
    : QObject(form)
    , form_(form)
    , dialogs_(std::make_unique<StandardDocumentDialogs>(form))
{
    connect(form->Item("new1"), &QAction::triggered, this, &DocumentCommands::new1Click);
    connect(form->Item("open1"), &QAction::triggered, this, &DocumentCommands::open1Click);
    connect(form->Item("save1"), &QAction::triggered, this, &DocumentCommands::save1Click);
    connect(form->Item("saveas1"), &QAction::triggered, this, &DocumentCommands::saveas1Click);
}

DocumentCommands::~DocumentCommands() = default;

// The previous dialogs are destroyed here. The commands use the pointer without a null check, so a
// real object must be given.
void DocumentCommands::setDialogs(std::unique_ptr<DocumentDialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

// The untitled name doubles as the mark of a document without a path: save1Click compares against
// it.
void DocumentCommands::SetUntitled()
{
    SetFileName(Strings::UntitledName());
}

void DocumentCommands::new1Click()
{
    if (!MayDiscard())
        return;
    // The name changes after MayDiscard, because a save made there still needs the old one.
    SetUntitled();
    form_->Memo1->clear();
    // Cleared last, so that emptying the editor does not count as an edit.
    form_->Memo1->document()->setModified(false);
}

void DocumentCommands::open1Click()
{
    if (!MayDiscard())
        return;
    const QString path = dialogs_->OpenPath();
    // A failed Load leaves the old text, so the old name must stay with it.
    if (!path.isEmpty() && Load(path))
        SetFileName(path);
}

bool DocumentCommands::save1Click()
{
    // A new document has no path to write to yet, so Save acts as Save As.
    if (form_->FileName == Strings::UntitledName())
        return saveas1Click();
    return Write(form_->FileName);
}

bool DocumentCommands::saveas1Click()
{
    const QString path = dialogs_->SavePath();
    // Cancelling and a failed write both return false and keep the old name; MayDiscard relies on
    // this to keep the text.
    if (path.isEmpty() || !Write(path))
        return false;
    SetFileName(path);
    return true;
}

bool DocumentCommands::MayDiscard()
{
    if (!form_->Memo1->document()->isModified())
        return true;
    const QString text = u"Текст в \"%1\" изменён. Сохранить изменения?"_s.arg(DisplayName(form_->FileName));
    switch (dialogs_->Ask(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    // The save's own result is the answer, so a cancelled Save As or a failed write also stops New
    // or Open.
    case QMessageBox::Yes: return save1Click();
    case QMessageBox::No: return true;
    default: return false;
    }
}

// Reads the whole file into the editor; on failure shows why and changes nothing.
bool DocumentCommands::Load(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // One check covers both a failed open and a read that broke off, since readAll by itself
    // returns just the bytes it got.
    if (file.error() != QFileDevice::NoError) {
        dialogs_->ShowError(CannotOpen(path, file.errorString()));
        return false;
    }
    // Decoded straight into the string the editor takes: a large file is not copied once more.
    QString text(bytes.size(), Qt::Uninitialized);
    // One byte gives at most one UTF-16 unit, so a string as long as the file is large enough.
    const auto size = ov::DecodeDocument(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                         reinterpret_cast<char16_t*>(text.data()));
    // Tests for a missing result, not for zero: an empty file yields a length of 0 and opens as
    // empty text.
    if (!size) {
        dialogs_->ShowError(CannotOpen(path, u"The file holds a NUL byte, which a text document cannot contain."_s));
        return false;
    }
    // Each CR LF shrinks to one character, so "a\r\nb" fills 3 of the 4 places and the unused end
    // is cut off.
    text.truncate(qsizetype(*size));
    form_->Memo1->setPlainText(text);
    form_->Memo1->document()->setModified(false);
    return true;
}

// Writes the editor's text through a temporary file that replaces `path` only when complete, so
// a failed save leaves the old file whole.
bool DocumentCommands::Write(const QString& path)
{
    // The raw text keeps no-break spaces as they are and separates lines with U+2029.
    const QString text = form_->Memo1->document()->toRawText();
    // Encoding and the question come before the file is opened, so answering No leaves the disk
    // untouched.
    const ov::EncodedDocument doc = ov::EncodeDocument(Utf16(text));
    if (doc.firstUnmappable
        && dialogs_->Ask(UnmappableQuestion(doc), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    QSaveFile file(path);
    // The steps stop at the first failure. Until commit succeeds, the target keeps its old
    // contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(doc.bytes.data(), qint64(doc.bytes.size())) < 0
        || !file.commit()) {
        dialogs_->ShowError(CannotCreate(path, file.errorString()));
        return false;
    }
    // Reached only after the commit, so text that was not stored still counts as modified.
    form_->Memo1->document()->setModified(false);
    return true;
}

// FileName and panel 0 hold the whole path, the caption just its last part: "/docs/a.ov" shows as
// "a.ov" before the program's title.
void DocumentCommands::SetFileName(const QString& path)
{
    form_->FileName = path;
    form_->setWindowTitle(DisplayName(path) + u" - "_s + Strings::ApplicationTitle());
    form_->StatusBar1->setPanelText(0, path);
}
