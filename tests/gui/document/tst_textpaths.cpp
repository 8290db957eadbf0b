// Every character a document can hold, each byte from 1 to 255 of Windows-1251, goes through every
// way the program reads or writes the editor's text and comes out as it went in: the no-break
// space (0xA0) stays one, and so does every other.

#include "document/DocumentCommands.h"
#include "FreshForm.h"
#include "MenuItems.h"
#include "MessageBoxCatcher.h"
#include "ModalAnswer.h"

#include "editor/TMemo.h"
#include "files/DocumentFile.h"
#include "find/FindReplace.h"
#include "text/Codepage.h"
#include "widgets/Utf16.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Bytes 1 to 255 of a document file, CR and LF each standing as a line break where its own byte
// would be: the lines are bytes 1-9, 11-12 and 14-255.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        bytes += b == '\n' || b == '\r' ? "\r\n"_ba : QByteArray(1, char(b));
    return bytes;
}

// The text of AllBytes() as the editor holds it.
QString AllText()
{
    const QByteArray bytes = AllBytes();
    std::u16string text(std::size_t(bytes.size()), u'\0');
    text.resize(*ov::DecodeDocument(bytes.toStdString(), text.data()));
    return QString::fromStdU16String(text);
}

QByteArray LastLine()
{
    return AllBytes().mid(AllBytes().lastIndexOf('\n') + 1);
}

// The bytes a document file would hold for `text`.
QByteArray Encoded(const QString& text)
{
    return QByteArray::fromStdString(ov::EncodeDocument(Utf16(text)).bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Where `actual` first differs from `expected`, by byte value; empty when they are the same.
QString Difference(const QByteArray& actual, const QByteArray& expected)
{
    const qsizetype common = std::min(actual.size(), expected.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (actual[i] != expected[i])
            return u"at offset %1 byte 0x%2 came out as 0x%3"_s.arg(i)
                .arg(uchar(expected[i]), 2, 16, QChar(u'0'))
                .arg(uchar(actual[i]), 2, 16, QChar(u'0'));
    }
    if (actual.size() != expected.size())
        return u"%1 bytes came out instead of %2"_s.arg(actual.size()).arg(expected.size());
    return {};
}

enum Path { Save, CopyAllClipboard, CopyAllSave, Copy, CutPaste, Drop, ReplaceAll, Find, Convert, Insert };

} // namespace

class TestTextPaths : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyByteComesThrough_data();
    void everyByteComesThrough();

private:
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QByteArray SavedAs();
    QByteArray Clipboard() const { return Encoded(QGuiApplication::clipboard()->text()); }
    QByteArray Through(Path path);
    void RunReplaceAll();
    void RunFind();
    void DropText(const QString& text);

    QTemporaryDir dir_;
    std::unique_ptr<FreshForm> fresh_;
    TForm1* form_ = nullptr;
    TMemo* memo_ = nullptr;
};

void TestTextPaths::init()
{
    fresh_ = std::make_unique<FreshForm>();
    form_ = fresh_->form.get();
    memo_ = form_->editor;
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    const QString in = dir_.filePath(u"in.ov"_s);
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(AllBytes()) == AllBytes().size());
    file.close();
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton); // into the editor, as a user would
    QCOMPARE(QApplication::focusWidget(), memo_);
    AnswerFileDialog(form_, in);
    Press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(form_->documents->FileName(), in);
    // The offscreen platform does not give the window back its activation after a dialog.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QCOMPARE(QApplication::focusWidget(), memo_);
}

void TestTextPaths::cleanup()
{
    fresh_.reset();
}

void TestTextPaths::Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Saves the document under a new name, so the bytes read back are the ones this save wrote.
QByteArray TestTextPaths::SavedAs()
{
    const QString out = dir_.filePath(u"out.ov"_s);
    QFile::remove(out);
    AnswerFileDialog(form_, out);
    Item(*form_, "saveas1")->trigger(); // the item has no key
    return Read(out);
}

void TestTextPaths::everyByteComesThrough_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QByteArray>("expected");
    QByteArray joined = AllBytes();
    joined.replace("\r\n", "");
    QTest::newRow("Open, then Save") << int(Save) << AllBytes();
    QTest::newRow("Copy all: the clipboard") << int(CopyAllClipboard) << AllBytes();
    QTest::newRow("Copy all, then Save") << int(CopyAllSave) << AllBytes();
    QTest::newRow("Copy: the clipboard") << int(Copy) << AllBytes();
    QTest::newRow("Cut and Paste, then Save") << int(CutPaste) << AllBytes();
    QTest::newRow("drop onto the editor, then Save") << int(Drop) << AllBytes();
    QTest::newRow("Replace All around the text, then Save") << int(ReplaceAll) << "##" + AllBytes() + "##";
    QTest::newRow("Find: the match") << int(Find) << LastLine();
    QTest::newRow("Convert: the clipboard") << int(Convert) << joined;
    // A caret would end the link early, so the dialog takes the line without it.
    QTest::newRow("link insertion of the last line, then Save")
        << int(Insert) << "^url^http://^" + LastLine().replace('^', ""_ba) + "^";
}

void TestTextPaths::everyByteComesThrough()
{
    QFETCH(int, path);
    QFETCH(QByteArray, expected);
    MessageBoxCatcher boxes;
    const QByteArray actual = Through(Path(path));
    const QString difference = Difference(actual, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QByteArray TestTextPaths::Through(Path path)
{
    switch (path) {
    case Save: return SavedAs();
    case CopyAllClipboard:
    case CopyAllSave:
        Item(*form_, "N5")->trigger(); // the item has no key
        return path == CopyAllSave ? SavedAs() : Clipboard();
    case Copy:
        Press(Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_C, Qt::ControlModifier);
        return Clipboard();
    case CutPaste:
        Press(Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_X, Qt::ControlModifier);
        if (!memo_->document()->isEmpty())
            return "<not cut>";
        Press(Qt::Key_V, Qt::ControlModifier);
        return SavedAs();
    case Drop:
        Press(Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_Delete);
        DropText(AllText());
        return SavedAs();
    case ReplaceAll: RunReplaceAll(); return SavedAs();
    case Find: RunFind(); return Encoded(memo_->textCursor().selectedText());
    case Convert:
        AnswerModal<QDialog>(form_, [](QDialog* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(u"Button1"_s), Qt::LeftButton);
        });
        Press(Qt::Key_F2);
        return Clipboard();
    case Insert:
        memo_->moveCursor(QTextCursor::End);
        memo_->moveCursor(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        AnswerModal<QDialog>(form_, [](QDialog* dialog) {
            auto* text = dialog->findChild<QLineEdit*>(u"EditText"_s);
            text->setText(text->text().remove(u'^'));
            QTest::mouseClick(dialog->findChild<QPushButton*>(u"Button1"_s), Qt::LeftButton);
        });
        Press(Qt::Key_L, Qt::ControlModifier);
        return SavedAs().mid(AllBytes().lastIndexOf('\n') + 1);
    }
    return {};
}

// "@@" typed at both ends of the text is replaced; everything between the two stays as it is.
void TestTextPaths::RunReplaceAll()
{
    Press(Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"@@"_s);
    Press(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"@@"_s);
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_R, Qt::AltModifier);
    auto* dialog = form_->findChild<ReplaceDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QTest::keyClicks(dialog->FindText, u"@@"_s);
    QTest::keyClicks(dialog->ReplaceText, u"##"_s);
    QTest::mouseClick(dialog->ReplaceAllButton, Qt::LeftButton);
}

// Searches down from the start for the last line, which holds the plain space and the no-break
// space among the rest.
void TestTextPaths::RunFind()
{
    const QString line = QString::fromStdU16String(ov::DecodeCp1251(LastLine().toStdString()));
    Press(Qt::Key_F, Qt::AltModifier);
    auto* dialog = form_->findChild<FindDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    dialog->FindText->setText(line);
    QTest::mouseClick(dialog->Down, Qt::LeftButton);
    QTest::mouseClick(dialog->FindNextButton, Qt::LeftButton);
}

// What another program drops on the editor.
void TestTextPaths::DropText(const QString& text)
{
    QMimeData data;
    data.setText(text);
    QWidget* viewport = memo_->viewport();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

QTEST_MAIN(TestTextPaths)
#include "tst_textpaths.moc"
