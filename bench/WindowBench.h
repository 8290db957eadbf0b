#pragma once
// Helpers of the programs that drive the real main window through a large document.

#include "BenchProcess.h"
#include "document/DocumentCommands.h"
#include "mainwindow/OVEditor.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The file dialogs answer with one file; every question gets the same answer.
class BenchDialogs final : public DocumentDialogs {
public:
    BenchDialogs(QString path, QMessageBox::StandardButton answer) : path_(std::move(path)), answer_(answer) {}
    QString OpenPath() override { return path_; }
    QString SavePath() override { return path_; }
    void ShowError(const QString& text) override { std::fprintf(stderr, "error box: %s\n", qPrintable(text)); }
    QMessageBox::StandardButton Ask(const QString&, QMessageBox::StandardButtons) override { return answer_; }

private:
    QString path_;
    QMessageBox::StandardButton answer_;
};

// Writes `bytes` as the file at `path`, flushed to the disk.
inline void WriteFlushed(const QString& path, const std::string& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0)
        qFatal("cannot write %s", qPrintable(path));
    ::close(fd);
}

// Lines of page markup in Windows-1251 with CR LF between them; "page" is the common word.
inline std::string MakeDocument(std::size_t bytes)
{
    const std::string lines[] = {
        "^url^http://orvanta.mobi/page^\xC3\xEB\xE0\xE2\xED\xE0\xFF page^ ^br^",
        "\xCF\xF0\xE8\xE2\xE5\xF2, page 2009 ^jpg15^\xCA\xEE\xF2^ \xE8 ^u:vasya^.",
        "^run:Scroll:FFFFFF:left:100:000000^page \xE1\xE5\xE3\xF3\xF9\xE0\xFF^",
        "A long line that wraps on a narrow window: page after page after page, with words and 1.5 numbers."};
    std::string text;
    text.reserve(bytes + 256);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        if (i)
            text += "\r\n";
        text += lines[i % std::size(lines)];
    }
    return text;
}

// `text` with every `from` made `to`: the bare replace pass the editor's Replace All is checked
// and timed against.
template <class String>
String ReplaceEvery(const String& text, std::basic_string_view<typename String::value_type> from,
                    std::basic_string_view<typename String::value_type> to)
{
    String out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != String::npos; pos = hit + from.size())
        out.append(text, pos, hit - pos).append(to);
    out.append(text, pos, String::npos);
    return out;
}

// The run's document file: as many MB of page markup as the first argument gives (50 by
// default), in a folder of the run's own, which also takes the run's settings.
struct BenchDocumentFile {
    BenchDocumentFile(int argc, char* argv[], const QString& name)
        : bytes(MakeDocument(std::size_t(argc > 1 ? std::stoul(argv[1]) : 50) << 20)), path(folder.Path(name))
    {
        WriteFlushed(path, bytes);
    }

    BenchFolder folder;
    std::string bytes;
    QString path;
};

// The main window, shown: its file dialogs answer with `path`, every question with `answer`.
struct BenchWindow {
    BenchWindow(const QString& path, QMessageBox::StandardButton answer)
    {
        form.documents->setDialogs(std::make_unique<BenchDialogs>(path, answer));
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
    }

    TForm1 form{QUrl(QStringLiteral("about:blank"))};
};

// Presses the default button of the next modal window that opens (Convert's result, the Replace
// All report), as a user would.
inline void AcceptNextModal()
{
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
        else
            AcceptNextModal();
    });
}
