// A file written from pieces: every piece reaches the file, and pieces that do not add up to the
// size their source gave are a failed write that leaves an old file whole where it can. A source
// that declines to be written is asked before the file changes and leaves it as it was.

#include "files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class Pieces final : public ov::ByteSource {
public:
    Pieces(QList<QByteArray> pieces, std::size_t size, bool mayWrite)
        : pieces_(std::move(pieces)), size_(size), mayWrite_(mayWrite)
    {
    }
    std::size_t Size() override { return size_; }
    std::string_view Next() override
    {
        if (!watched_.isEmpty() && QFile::exists(watched_))
            seenEarly_ = true;
        if (next_ == pieces_.size())
            return {};
        const QByteArray& piece = pieces_[next_++];
        return {piece.constData(), std::size_t(piece.size())};
    }
    bool MayWrite() override
    {
        takenWhenAsked_ = int(next_);
        return mayWrite_;
    }
    int TakenWhenAsked() const { return takenWhenAsked_; }
    // Notes whether a file is at `path` while the pieces are being taken.
    void Watch(const QString& path) { watched_ = path; }
    bool SeenEarly() const { return seenEarly_; }

private:
    QList<QByteArray> pieces_;
    qsizetype next_ = 0;
    std::size_t size_;
    bool mayWrite_;
    int takenWhenAsked_ = -1;
    QString watched_;
    bool seenEarly_ = false;
};

enum Target { NewFile, ExistingFile, HardLinkedFile };

const QByteArray OldBytes = "old text\r\n";

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void piecesAreWrittenWhole_data();
    void piecesAreWrittenWhole();
};

void TestWholeFile::piecesAreWrittenWhole_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("mayWrite");
    QTest::addColumn<int>("error"); // the errno value, 0 for none
    QTest::addColumn<QByteArray>("after"); // "<missing>" when no file is to be there
    QTest::addColumn<int>("takenWhenAsked"); // pieces taken before the source was asked
    const QList<QByteArray> three{"ab", "cde\r\n", "f"};
    const QByteArray all = "abcde\r\nf";
    const QByteArray none = "<missing>";
    QTest::newRow("new file, pieces add up") << int(NewFile) << three << 8 << true << 0 << all << 3;
    QTest::newRow("new file, pieces short of the size") << int(NewFile) << three << 9 << true << EIO << none << -1;
    QTest::newRow("new file, declined") << int(NewFile) << three << 8 << false << ECANCELED << none << 3;
    QTest::newRow("existing file, pieces add up") << int(ExistingFile) << three << 8 << true << 0 << all << 3;
    QTest::newRow("existing file, pieces short of the size")
        << int(ExistingFile) << three << 20 << true << EIO << OldBytes << -1;
    QTest::newRow("existing file, pieces past the size")
        << int(ExistingFile) << three << 7 << true << EIO << OldBytes << -1;
    QTest::newRow("existing file, declined") << int(ExistingFile) << three << 8 << false << ECANCELED << OldBytes << 3;
    QTest::newRow("no pieces for nothing")
        << int(ExistingFile) << QList<QByteArray>{} << 0 << true << 0 << QByteArray() << 0;
    QTest::newRow("hard-linked file, pieces add up") << int(HardLinkedFile) << three << 8 << true << 0 << all << 0;
    QTest::newRow("hard-linked file, declined")
        << int(HardLinkedFile) << three << 8 << false << ECANCELED << OldBytes << 0;
}

// Only the written file and, for a hard-linked one, its other name may be left in the folder; a
// new file is not there at all while its pieces are being written.
void TestWholeFile::piecesAreWrittenWhole()
{
    QFETCH(int, target);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, size);
    QFETCH(bool, mayWrite);
    QFETCH(int, error);
    QFETCH(QByteArray, after);
    QFETCH(int, takenWhenAsked);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.ov"_s);
    const QString link = dir.filePath(u"link.ov"_s);
    if (target != NewFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(OldBytes) == OldBytes.size());
    }
    if (target == HardLinkedFile)
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    Pieces source(pieces, std::size_t(size), mayWrite);
    if (target == NewFile)
        source.Watch(path);
    const std::optional<ov::FileError> failed = ov::WriteWholeFile(QFile::encodeName(path).toStdString(), source);
    QCOMPARE(failed ? failed->code : 0, error);
    QCOMPARE(source.TakenWhenAsked(), takenWhenAsked);
    QCOMPARE(Read(path), after);
    QVERIFY2(!source.SeenEarly(), "a new file is never seen before it is whole");
    if (target == HardLinkedFile)
        QCOMPARE(Read(link), after);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), int(QFile::exists(path)) + int(target == HardLinkedFile));
}

QTEST_APPLESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
