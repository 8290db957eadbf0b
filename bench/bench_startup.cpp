// Start-up to the first painted window, for a whole-process timer: the program ends the moment
// its editor has been painted, so the time from its start to its end is the start-up alone.
// Built as bench_startup_bare it makes a bare Qt 6 window instead (a plain edit in a tab), the
// yardstick, linked with Qt's widgets alone as such a program would be. A file name opens that
// document before the first paint, in either window (the bare one decodes it the same way).
// Settings go to a folder of the run's own. Under Xvfb, for example:
//   hyperfine -N -w 2 -r 15 build-rel/bench/bench_startup_bare build-rel/bench/bench_startup
// With --memory first, the window instead waits three seconds after its first paint, for the work
// that follows opening (the markup check), then prints the process's proportional set size.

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

#include <cstdio>
#include <memory>

namespace {

bool measureMemory = false;

// The process's proportional set size in MiB, as the kernel counts it.
double PssMiB()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

void End()
{
    if (measureMemory)
        std::printf("PSS %.1f MiB\n", PssMiB());
    std::fflush(stdout);
    _exit(0);
}

// Ends the process at the first turn of the event loop after `widget` is painted, or three
// seconds later when measuring memory.
class EndAfterPaint : public QObject {
public:
    explicit EndAfterPaint(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(measureMemory ? 3000 : 0, &End);
        return false;
    }
};

#ifdef OV_BARE_WINDOW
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
#else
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
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    measureMemory = args.value(0) == QStringLiteral("--memory");
    if (measureMemory)
        args.removeFirst();
    const QString file = args.value(0);
#ifdef OV_BARE_WINDOW
    const std::unique_ptr<QWidget> window = BareWindow(file);
#else
    const std::unique_ptr<QWidget> window = MainWindow(file);
#endif
    return QApplication::exec();
}
