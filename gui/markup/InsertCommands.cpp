#include "markup/InsertCommands.h"

#include "editor/TMemo.h"
#include "markup/ColorButton.h"
#include "markup/FixedDialog.h"
#include "markup/MarkupCheck.h"
#include "markup/TagReader.h"
#include "texts/Strings.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <array>

using namespace Qt::StringLiterals;

// A tag made from one value typed into a one-line prompt.
struct PromptEntry {
    QAction* InsertActions::*item;
    ov::PieceKind kind;
    int field; // the `ov::Field` slot of the value
    bool digits; // a number: 0-9 alone, and not empty
    QString caption;
    QString label;
    std::u16string (*tag)(const std::u16string&);
};

namespace {

const std::array<PromptEntry, 3>& Prompts()
{
    static const std::array<PromptEntry, 3> prompts{{
        {&InsertActions::userLink, ov::PieceKind::UserLink, ov::Field::Login, false,
         u"Ссылка на пользователя"_s, u"Login пользователя:"_s, ov::UserLinkTag},
        {&InsertActions::rubricLink, ov::PieceKind::RubricLink, ov::Field::Id, true, u"Ссылка на рубрику"_s,
         u"ID рубрики:"_s, ov::RubricLinkTag},
        {&InsertActions::fileLink, ov::PieceKind::FileLink, ov::Field::Id, true, u"Ссылка на файл"_s,
         u"ID файла:"_s, ov::FileLinkTag},
    }};
    return prompts;
}

// A number box takes digits alone, and OK waits for one, so the tag is never flagged.
void OnlyNumbers(QInputDialog& dialog, QLineEdit* box)
{
    AcceptDigitsOnly(box);
    dialog.okButtonText(); // the prompt makes its buttons when first asked about one
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    const auto check = [ok, box] {
        ok->setEnabled(!box->text().isEmpty());
        ok->setToolTip(box->text().isEmpty() ? u"Введите номер цифрами"_s : QString());
    };
    QObject::connect(box, &QLineEdit::textChanged, ok, check);
    check();
}

} // namespace

InsertCommands::InsertCommands(QWidget* window, TMemo* memo, const InsertDialogs& dialogs,
                               const InsertActions& actions)
    : QObject(window)
    , window_(window)
    , memo_(memo)
    , dialogs_(dialogs)
{
    OpenOn(actions.link, dialogs.link);
    OpenOn({actions.image}, dialogs.image);
    OpenOn({actions.sizedImage}, dialogs.sizedImage);
    OpenOn({actions.imageLink}, dialogs.imageLink);
    OpenOn(actions.runLine, dialogs.runLine);
    for (const PromptEntry& prompt : Prompts())
        connect(actions.*prompt.item, &QAction::triggered, this, [this, &prompt] { Prompt(prompt, {}); });
    connect(actions.lineBreak, &QAction::triggered, this, &InsertCommands::OnInsertLineBreak);
    connect(actions.colour, &QAction::triggered, this, &InsertCommands::OnInsertColour);
    for (QAction* item : actions.editTag)
        connect(item, &QAction::triggered, this, &InsertCommands::OnEditTag);
}

void InsertCommands::OpenOn(const QList<QAction*>& items, const std::function<FixedDialog*()>& dialog)
{
    for (QAction* item : items)
        connect(item, &QAction::triggered, this, [dialog] { dialog()->Execute(); });
}

// A one-line prompt starting at `value`. It is made wide enough for a frame to show its whole
// caption beside the frame's own icon and buttons.
bool InsertCommands::Prompt(const PromptEntry& prompt, const QString& value)
{
    constexpr int FrameButtons = 160;
    QInputDialog dialog(window_);
    dialog.setWindowTitle(prompt.caption);
    dialog.setLabelText(prompt.label);
    dialog.setTextValue(prompt.digits ? DigitsOf(value) : value);
    // The dialog takes its width from its layout, so the text box is what is widened.
    auto* box = dialog.findChild<QLineEdit*>();
    box->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(prompt.caption) + FrameButtons);
    if (prompt.digits)
        OnlyNumbers(dialog, box);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    memo_->InsertAtCaret(QString::fromStdU16String(prompt.tag(dialog.textValue().toStdU16String())));
    return true;
}

void InsertCommands::OnInsertLineBreak()
{
    memo_->InsertAtCaret(QString::fromStdU16String(ov::LineBreakTag()));
}

void InsertCommands::OnInsertColour()
{
    const QColor chosen = QColorDialog::getColor(lastColour_, window_);
    if (!chosen.isValid())
        return;
    lastColour_ = chosen;
    memo_->InsertAtCaret(ColourCode(FromQColor(chosen)));
}

void InsertCommands::OnEditTag()
{
    const QString text = memo_->toPlainText();
    const std::optional<ov::MarkupPiece> tag = ov::TagAt(Utf16(text), std::size_t(memo_->textCursor().position()));
    if (!tag) {
        Tell(u"Курсор не стоит в теге разметки"_s);
        return;
    }
    if (tag->kind == ov::PieceKind::LineBreak && !tag->broken) {
        Tell(u"У обрыва строки нет полей для изменения"_s);
        return;
    }
    const QTextCursor before = memo_->textCursor();
    SelectSpan(*memo_, tag->span);
    if (tag->kind == ov::PieceKind::LineBreak) { // nothing to ask: it can only become whole
        OnInsertLineBreak();
        return;
    }
    if (!Reopen(Utf16(text), *tag))
        memo_->setTextCursor(before);
}

// Opens the dialog or prompt that builds tags of this kind; true when it put a tag in.
bool InsertCommands::Reopen(std::u16string_view text, const ov::MarkupPiece& tag)
{
    for (const PromptEntry& prompt : Prompts()) {
        if (prompt.kind == tag.kind)
            return Prompt(prompt, QString::fromStdU16String(ov::FieldText(text, tag.fields[std::size_t(prompt.field)])));
    }
    const std::function<FixedDialog*()>* dialog = nullptr;
    switch (tag.kind) {
    case ov::PieceKind::Link: dialog = &dialogs_.link; break;
    case ov::PieceKind::Image: dialog = &dialogs_.image; break;
    case ov::PieceKind::SizedImage: dialog = &dialogs_.sizedImage; break;
    case ov::PieceKind::ImageLink: dialog = &dialogs_.imageLink; break;
    case ov::PieceKind::RunningLine: dialog = &dialogs_.runLine; break;
    default: return false;
    }
    return (*dialog)()->ExecuteOn(text, tag) == QDialog::Accepted;
}

void InsertCommands::Tell(const QString& message)
{
    QMessageBox::information(window_, QtText(Strings::ApplicationTitle), message);
}
