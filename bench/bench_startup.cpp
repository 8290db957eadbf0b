// Start-up to the first painted window, for a whole-process timer: the program ends the moment
// its editor has been painted, so the time from its start to its end is the start-up alone.
// Built as bench_startup_bare it makes a bare Qt 6 window instead (a plain edit in a tab), the
// yardstick, linked with Qt's widgets alone as such a program would be. A file name opens that
// document before the first paint, in either window (the bare one decodes it the same way).
// Settings go to a folder of the run's own. Under Xvfb, for example:
//   farm-bench -n 9 --vs build-rel/bench/bench_startup_bare -- build-rel/bench/bench_startup

#include "BenchProcess.h"
#include "files/DocumentFile.h"
#include "files/WholeFile.h"
#ifndef OV_BARE_WINDOW
#include "editor/TMemo.h"
#include "mainwindow/OVEditor.h"
#endif

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <unistd.h>

#include <memory>

namespace {

// Ends the process at the first turn of the event loop after `widget` is painted.
class EndAfterPaint : public QObject {
public:
    explicit EndAfterPaint(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] { _exit(0); });
        return false;
    }
};

QString DecodedFile(const QString& path)
{
    const ov::FileBytes file = ov::ReadWholeFile(QFile::encodeName(path).toStdString(), std::size_t(1) << 31);
    std::u16string text(file.bytes.size(), u'\0');
    text.resize(ov::DecodeDocument(file.bytes, text.data()).value_or(0));
    return QString::fromStdU16String(text);
}

std::unique_ptr<QWidget> BareWindow(const QString& file)
{
    auto tabs = std::make_unique<QTabWidget>();
    auto* edit = new QPlainTextEdit;
    tabs->addTab(edit, QStringLiteral("Редактор"));
    if (!file.isEmpty())
        edit->setPlainText(DecodedFile(file));
    tabs->resize(535, 368);
    tabs->show();
    new EndAfterPaint(edit->viewport());
    return tabs;
}

#ifndef OV_BARE_WINDOW
std::unique_ptr<QWidget> MainWindow(const QString& file)
{
    auto form = std::make_unique<TForm1>(QUrl(QStringLiteral("about:blank")));
    form->show();
    form->OpenAtStart(file);
    new EndAfterPaint(form->editor->viewport());
    return form;
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    ov::KeepFreedBlocksForReuse();
    const BenchFolder folder;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString file = QApplication::arguments().value(1);
#ifdef OV_BARE_WINDOW
    const std::unique_ptr<QWidget> window = BareWindow(file);
#else
    const std::unique_ptr<QWidget> window = MainWindow(file);
#endif
    return QApplication::exec();
}
