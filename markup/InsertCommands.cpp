/*
 * Connects menu actions to the ways of inserting markup: opening a dialog, asking for one line, or
 * inserting straight away. The connections are made in the constructor, so the actions must
 * already exist under the window, with their object names set. A prompt or colour dialog that is
 * cancelled leaves the memo as it was.
 */
#include "markup/InsertCommands.h"

#include "editor/TMemo.h"
#include "markup/ColorButton.h"
#include "markup/FixedDialog.h"
#include "markup/Tags.h"

#include <QAction>
#include <QColorDialog>
#include <QInputDialog>

using namespace Qt::StringLiterals;

InsertCommands::InsertCommands(QWidget* window, TMemo* memo, const InsertDialogs& dialogs)
    : QObject(window)
    , window_(window)
    , memo_(memo)
{
    // Two items may share one dialog object, as N1 and N28 do here and N16 and N30 below.
    OpenOn("N1", dialogs.link);
    OpenOn("N28", dialogs.link);
    OpenOn("N4", dialogs.image);
    OpenOn("N6", dialogs.sizedImage);
    OpenOn("N7", dialogs.imageLink);
    OpenOn("N16", dialogs.runLine);
    OpenOn("N30", dialogs.runLine);
    PromptOn("N11", u"Ссылка на пользователя"_s, u"Login пользователя:"_s, ov::UserLinkTag);
    PromptOn("N13", u"Ссылка на рубрику"_s, u"ID рубрики:"_s, ov::RubricLinkTag);
    PromptOn("N14", u"Ссылка на файл"_s, u"ID файла:"_s, ov::FileLinkTag);
    connect(Item("N2"), &QAction::triggered, this, &InsertCommands::N2Click);
    connect(Item("N32"), &QAction::triggered, this, &InsertCommands::N32Click);
}

QAction* InsertCommands::Item(const char* name) const
{
    // Searches all levels below the window and gives null for a name that is not there; connecting
    // null makes Qt print a warning and leaves the item without effect.
    return window_->findChild<QAction*>(QString::fromLatin1(name));
}

void InsertCommands::OpenOn(const char* item, FixedDialog* dialog)
{
    connect(Item(item), &QAction::triggered, dialog, &FixedDialog::Execute);
}

// A one-line prompt starting empty; OK is taken even when the box is left empty.
void InsertCommands::PromptOn(const char* item, const QString& caption, const QString& label,
                              std::u16string (*tag)(const std::u16string&))
{
    // Caption and label are captured by value, because the constructor's temporary strings are
    // gone by the time the item is chosen.
    connect(Item(item), &QAction::triggered, this, [this, caption, label, tag] {
        bool ok = false;
        const QString value = QInputDialog::getText(window_, caption, label, QLineEdit::Normal, {}, &ok);
        if (ok)
            memo_->InsertAtCaret(QString::fromStdU16String(tag(value.toStdU16String())));
    });
}

void InsertCommands::N2Click()
{
    memo_->InsertAtCaret(QString::fromStdU16String(ov::LineBreakTag()));
}

void InsertCommands::N32Click()
{
    const QColor chosen = QColorDialog::getColor(lastColour_, window_);
    // Cancelling gives an invalid colour; returning here keeps the last chosen one for the next
    // opening.
    if (!chosen.isValid())
        return;
    lastColour_ = chosen;
    // Only the colour's code goes in, not a whole tag, so it can be used inside a tag being typed.
    memo_->InsertAtCaret(ColourCode(FromQColor(chosen)));
}
