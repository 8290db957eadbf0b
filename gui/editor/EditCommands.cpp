#include "editor/EditCommands.h"

#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <array>

EditCommands::EditCommands(TForm1& form)
    : QObject(&form)
    , memo_(form.Memo1)
{
    const auto wire = [&](std::initializer_list<const char*> items, auto command) {
        for (const char* name : items)
            connect(form.Item(name), &QAction::triggered, this, command);
    };
    wire({"undo1", "N24"}, [this] { memo_->Undo(); });
    wire({"redo1", "redo2"}, [this] { memo_->Redo(); });
    wire({"cut1", "N17"}, [this] { memo_->cut(); });
    wire({"copy1", "N18"}, [this] { memo_->copy(); });
    wire({"paste1", "N20"}, [this] { memo_->paste(); });
    wire({"delete1"}, [this] { Delete(); });
    wire({"N5"}, [this] { CopyAll(); });
    wire({"clear1"}, [this] { Clear(); });
    wire({"selectall1"}, [this] { memo_->selectAll(); });
    // Undo and Redo are greyed when there is nothing to take back or do again.
    const std::array undo{form.Item("undo1"), form.Item("N24")};
    const std::array redo{form.Item("redo1"), form.Item("redo2")};
    const auto grey = [this, undo, redo] {
        for (QAction* item : undo)
            item->setEnabled(memo_->CanUndo());
        for (QAction* item : redo)
            item->setEnabled(memo_->CanRedo());
    };
    grey();
    connect(memo_, &TMemo::historyChanged, this, grey);
}

void EditCommands::Delete()
{
    if (!memo_->isReadOnly())
        memo_->textCursor().removeSelectedText();
}

// Pasting the copied text back over itself changes nothing but the caret, so the caret is set as
// the paste would leave it, without copying a long document once more, and no step is made.
// The clipboard is set directly rather than through copy(), which leaves it alone when there is
// nothing to copy: an empty editor must get its own empty text back, not the old clipboard.
void EditCommands::CopyAll()
{
    memo_->selectAll();
    QGuiApplication::clipboard()->setText(memo_->PlainText());
    if (memo_->isReadOnly())
        return; // a paste into a read-only editor does nothing
    memo_->moveCursor(QTextCursor::End);
}

void EditCommands::Clear()
{
    memo_->selectAll();
    memo_->textCursor().removeSelectedText();
}
