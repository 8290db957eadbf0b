#include "document/FileDrop.h"

#include "document/DocumentCommands.h"
#include "editor/TMemo.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The first local ".ov" file among the dropped addresses; empty when there is none.
QString DocumentIn(const QMimeData* data)
{
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(u".ov"_s, Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return {};
}

} // namespace

FileDrop::FileDrop(QWidget* window, TMemo* editor, DocumentCommands* documents)
    : QObject(window)
    , documents_(documents)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // The editor takes drops of its own (text); a document file goes to this filter first.
    editor->viewport()->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, e);
    auto* drop = static_cast<QDropEvent*>(e);
    const QString path = DocumentIn(drop->mimeData());
    if (path.isEmpty())
        return QObject::eventFilter(watched, e);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // The question about unsaved text waits until the drag is over, so the source is not held.
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(this, [this, path] { documents_->OpenFile(path); }, Qt::QueuedConnection);
    return true;
}
