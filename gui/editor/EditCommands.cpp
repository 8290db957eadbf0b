#include "editor/EditCommands.h"

#include "editor/TMemo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>


EditCommands::EditCommands(TMemo* editor, const EditActions& actions, QObject* parent)
    : QObject(parent)
    , memo_(editor)
{
    const auto wire = [this](const QList<QAction*>& items, auto command) {
        for (QAction* item : items)
            connect(item, &QAction::triggered, this, command);
    };
    wire(actions.undo, [this] { memo_->Undo(); });
    wire(actions.redo, [this] { memo_->Redo(); });
    wire(actions.cut, [this] { memo_->cut(); });
    wire(actions.copy, [this] { memo_->copy(); });
    wire(actions.paste, [this] { memo_->paste(); });
    wire({actions.deleteSelection}, [this] { Delete(); });
    wire({actions.copyAll}, [this] { CopyAll(); });
    wire({actions.clear}, [this] { Clear(); });
    wire({actions.selectAll}, [this] { memo_->selectAll(); });
    // Undo and Redo are greyed when there is nothing to take back or do again.
    const auto grey = [this, undo = actions.undo, redo = actions.redo] {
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
