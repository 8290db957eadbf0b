/*
 * Writes small Hunspell dictionaries into temporary folders, builds spellers on them and checks
 * which words of a page are flagged, what is suggested and how the file of accepted words is read
 * and extended. The two shared dictionaries are written once in initTestCase, before the first
 * test, and stay on disk as long as the test object. Tests build their own Speller, so an accepted
 * word is tried on a fresh one in each row. Flagged puts a result into one string, which lets the
 * table rows state words and positions together.
 */
#include "spelling/Speller.h"
#include "spelling/WordList.h"
#include "text/Codepage.h"

#include <QFile>
#include <QTemporaryDir>
#include "TextViews.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// QVERIFY and QCOMPARE return from this helper alone: a failure marks the running test as failed,
// but the caller goes on. The file is closed when `file` goes out of scope, so the bytes are on
// disk before a speller opens it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A dictionary of a few words, no affixes: `words` one a line, in UTF-8.
void WriteDictionary(const QString& folder, const char* name, const QStringList& words)
{
    const QString base = folder + u'/' + QLatin1StringView(name);
    WriteFile(base + u".aff"_s, "SET UTF-8\nTRY иоеаёрвтпклмнсдuoeaitnrhlswd'\n");
    // Hunspell expects the number of words on the first line of a .dic file, so the eight Russian
    // words give "8", then "привет" and the rest.
    WriteFile(base + u".dic"_s, (QString::number(words.size()) + u'\n' + words.join(u'\n') + u'\n').toUtf8());
}

// Rows of pageWords rely on these spellings: ёжик is stored with ё and елка with е, which tests
// the exchange both ways, Москва is the one entry with a capital, and кто-то has a hyphen inside.
const QStringList RussianWords{u"привет"_s, u"мир"_s, u"кот"_s, u"ёжик"_s, u"елка"_s, u"ещё"_s, u"кто-то"_s,
                               u"Москва"_s};
const QStringList EnglishWords{u"hello"_s, u"world"_s, u"cat"_s, u"don't"_s};

// The words of `text` that `speller` flags, each as the site shows it and where it starts:
// "превет@4|helo@11".
QString Flagged(const QString& text, ov::Speller& speller)
{
    // The position counts UTF-16 units of the raw text, while the word is shown without line
    // breaks inside it: "привет\nмир" gives "приветмир@0".
    QStringList words;
    for (const ov::Span span : ov::MisspeltWords(View(text), speller))
        words << Q(ov::FieldText(View(text), span)) + u'@' + QString::number(span.begin);
    return words.join(u'|');
}

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageWords_data();
    void pageWords();
    void visibleWordsComeFirst();
    void noDictionaryForAnAlphabetFlagsNothingThere();
    void dictionaryInAnotherEncoding();
    void suggestions();
    void suggestionsNearestFirst();
    void acceptedWordsInTheirCaseForms_data();
    void acceptedWordsInTheirCaseForms();
    void wordListRoundTrip();
    void addToWordListKeepsWhatIsThere();
    void unreadableWordListIsAnError();

private:
    QTemporaryDir folder_;
    std::vector<std::string> folders_;
};

void TestSpelling::initTestCase()
{
    QVERIFY(folder_.isValid());
    WriteDictionary(folder_.path(), "ru_RU", RussianWords);
    WriteDictionary(folder_.path(), "en_US", EnglishWords);
    // The first folder does not exist, so the tests using this list also show that a missing
    // folder does not keep the dictionaries in the next one from being found.
    folders_ = {folder_.filePath(u"missing"_s).toStdString(), folder_.path().toStdString()};
}

void TestSpelling::pageWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flagged");
    QTest::newRow("plain text: Cyrillic and Latin words side by side")
        << u"привет hello, превет; helo мир"_s << u"превет@14|helo@22"_s;
    // The same misspelling stands in the address at 21 and in the link's text at 28; just the
    // second may be reported.
    QTest::newRow("link: the address is not checked, the text is")
        << u"^url^http://xyzzy.qq/превет^превет мир^"_s << u"превет@28"_s;
    QTest::newRow("tag words in any case are not checked") << u"^URL^xyzzy^мир^ ^BR^"_s << u""_s;
    QTest::newRow("user link: the login is not checked") << u"^u:qwerty^ мир ^u:превет^"_s << u""_s;
    QTest::newRow("rubric and file numbers are not checked") << u"^r12^ ^f34^кот"_s << u""_s;
    QTest::newRow("image: format, mark and number are not, the title is")
        << u"^jpgo15^превет кот^"_s << u"превет@8"_s;
    QTest::newRow("sized image: the width is not checked") << u"^png15:200^котт^"_s << u"котт@11"_s;
    QTest::newRow("image link: address and image are not, the title is")
        << u"^url^http://a.b^gif7^превет^"_s << u"превет@21"_s;
    QTest::newRow("running line: kind, colours, direction and duration are not, the text is")
        << u"^run:Scroll:FFFF00:left:10:0000FF^превет мир^"_s << u"превет@34"_s;
    // Scrol is no valid kind, the second tag has an empty address and r1x is no number, so both
    // misspelt words inside these tags go unreported.
    QTest::newRow("a tag the markup check flags: nothing inside it is checked")
        << u"^run:Scrol:FFFF00:left:10:0000FF^превет^ ^url^^превет^ ^r1x^"_s << u""_s;
    QTest::newRow("a tag not closed: nothing from its caret on is checked")
        << u"превет ^url^http://a.b^превет helo"_s << u"превет@0"_s;
    // A space stands where the image number should begin. The misspelling at 8, still inside the
    // tag, is left out, and the one at 16, after the closing caret, is reported.
    QTest::newRow("a tag word followed by the wrong character: the tag is flagged, what follows is checked")
        << u"^jpg 15^превет^ превет"_s << u"превет@16"_s;
    QTest::newRow("a caret that opens no tag is plain text") << u"^превет^ ^hello^"_s << u"превет@1"_s;
    // The start is that of the first piece: "пре" begins at 12, and the two characters of \r\n are
    // not part of the word shown.
    QTest::newRow("a line break inside a word joins it") << u"при\nвет мир пре\r\nвет"_s << u"превет@12"_s;
    QTest::newRow("the break of the editor's text joins a word too") << u"wor\u2029ld cat\u2029t"_s << u"catt@7"_s;
    QTest::newRow("words without a space between lines are one word") << u"привет\nмир"_s << u"приветмир@0"_s;
    // Unlike a bare line break, ^br^ separates: "при" ends at 2, the tag takes 3 to 6 and "вет"
    // starts at 7 as a word of its own.
    QTest::newRow("a line break tag parts words") << u"при^br^вет"_s << u"при@0|вет@7"_s;
    QTest::newRow("words with digits or underscores, and numbers, are not checked")
        << u"превет2 mp3 пре_вет 15 FF00FF 2-й"_s << u""_s;
    QTest::newRow("addresses, mail addresses and domains in text are not checked")
        << u"www.xyzzy.com http://qqq.ru/превет mail@qqq.ru xyzzy.ru (https://qq.qq)"_s << u""_s;
    // Joined over the break, the first two words would read "Мир.Превет", which has the shape of a
    // domain. Being Cyrillic, they must still be checked one by one.
    QTest::newRow("a dot between Cyrillic words ends a sentence") << u"Мир.\nПревет мир.кот"_s << u"Превет@5"_s;
    QTest::newRow("ё or е where the dictionary has the other") << u"ежик ёлка еще ЕЖИК ежек"_s << u"ежек@19"_s;
    QTest::newRow("a capital first letter or capitals") << u"Привет ПРИВЕТ Hello HELLO"_s << u""_s;
    QTest::newRow("a name needs its capital") << u"Москва москва"_s << u"москва@7"_s;
    // The u in the first word is Latin and the second holds a Cyrillic letter. Retyping either in
    // one alphabet would change what the row tests.
    QTest::newRow("a word mixing alphabets is flagged") << u"прuвет cаt"_s << u"прuвет@0|cаt@7"_s;
    QTest::newRow("hyphens of words of two alphabets part them") << u"hello-мир cat-превет"_s << u"превет@14"_s;
    QTest::newRow("hyphens and apostrophes inside words") << u"кто-то don't -мир- 'cat'"_s << u""_s;
    QTest::newRow("single letters are not checked") << u"ы q ж"_s << u""_s;
    QTest::newRow("an empty page") << u""_s << u""_s;
}

void TestSpelling::pageWords()
{
    QFETCH(QString, text);
    QFETCH(QString, flagged);
    ov::Speller speller(folders_);
    QCOMPARE(Flagged(text, speller), flagged);
}

void TestSpelling::visibleWordsComeFirst()
{
    // bbbccc covers 4 to 11, ddd 12 to 15 and eeefff 16 to 23, ends not included. The view from 9
    // to 13 touches the first two, so they come before the "|" that the second callback adds, and
    // aaa and eeefff follow.
    const QString text = u"aaa bbb\nccc ddd eee\nfff"_s;
    const std::u16string_view page = View(text);
    QStringList order;
    ov::ForEachPageWord(
        page, ov::ShownStretches(page), {9, 13},
        [&](const ov::ShownWord& word) {
            order << Q(word.word);
            return true;
        },
        [&] { order << u"|"_s; });
    // The words joined over line breaks reach into the part in view from either side.
    QCOMPARE(order.join(u' '), u"bbbccc ddd | aaa eeefff"_s);

    // A callback that returns false ends the walk. With the view empty at 0 the words come in page
    // order, and the stop after the second one leaves out ddd and eeefff.
    QStringList stopped;
    ov::ForEachPageWord(
        page, ov::ShownStretches(page), {0, 0},
        [&](const ov::ShownWord& word) {
            stopped << Q(word.word);
            return stopped.size() < 2;
        },
        [] {});
    QCOMPARE(stopped, QStringList({u"aaa"_s, u"bbbccc"_s}));
}

void TestSpelling::noDictionaryForAnAlphabetFlagsNothingThere()
{
    QTemporaryDir russianOnly;
    WriteDictionary(russianOnly.path(), "ru_RU", RussianWords);
    ov::Speller speller({russianOnly.path().toStdString()});
    QVERIFY(speller.Has(ov::Alphabet::Cyrillic));
    QVERIFY(!speller.Has(ov::Alphabet::Latin));
    // helo passes because no Latin dictionary was found, but a word of mixed alphabets is flagged
    // even though one of its alphabets has no dictionary.
    QCOMPARE(Flagged(u"helo превет прuвет"_s, speller), u"превет@5|прuвет@12"_s);
    QVERIFY(!ov::FindDictionary({russianOnly.path().toStdString()}, ov::EnglishDictionary));
}

// Hunspell reads the affix file's SET; a dictionary in Windows-1251 takes its words in it.
void TestSpelling::dictionaryInAnotherEncoding()
{
    QTemporaryDir cp1251;
    const auto bytes = [](const QString& text) {
        std::string encoded;
        ov::EncodeCp1251(View(text), encoded, '?');
        return QByteArray::fromStdString(encoded);
    };
    // WriteDictionary produces UTF-8, so these files are written by hand. The characters used here
    // all exist in the code page, so the '?' replacement does not come into play.
    WriteFile(cp1251.filePath(u"ru_RU.aff"_s), "SET microsoft-cp1251\nTRY " + bytes(u"иоеар"_s) + '\n');
    WriteFile(cp1251.filePath(u"ru_RU.dic"_s), "2\n" + bytes(u"привет\nёжик"_s) + '\n');
    ov::Speller speller({cp1251.path().toStdString()});
    QCOMPARE(Flagged(u"привет превет ежик"_s, speller), u"превет@7"_s);
    const std::vector<std::u16string> offered = speller.Suggestions(u"превет", ov::Alphabet::Cyrillic);
    QVERIFY(std::find(offered.begin(), offered.end(), u"привет") != offered.end());
}

void TestSpelling::suggestions()
{
    ov::Speller speller(folders_);
    const std::vector<std::u16string> russian = speller.Suggestions(u"превет", ov::Alphabet::Cyrillic);
    QVERIFY(!russian.empty());
    QCOMPARE(Q(russian.front()), u"привет"_s);
    QCOMPARE(Q(speller.Suggestions(u"wrld", ov::Alphabet::Latin).at(0)), u"world"_s);
    // A word of mixed alphabets gets no suggestions. In the next check the third argument limits
    // their number, and 0 must give an empty list.
    QVERIFY(speller.Suggestions(u"прuвет", ov::Alphabet::Mixed).empty());
    QVERIFY(speller.Suggestions(u"превет", ov::Alphabet::Cyrillic, 0).empty());
}

// A wrong vowel is the likeliest slip: such spellings come first, whatever order the dictionary
// offers them in.
void TestSpelling::suggestionsNearestFirst()
{
    QTemporaryDir near;
    // Against "дила", дела changes one vowel, дина one consonant, ила drops a letter, диола adds
    // one and дали differs in two vowels. The expected winner stands last, so the order of the
    // file cannot put it first.
    WriteDictionary(near.path(), "ru_RU", {u"дали"_s, u"ила"_s, u"диола"_s, u"дина"_s, u"дела"_s});
    ov::Speller speller({near.path().toStdString()});
    QStringList offered;
    for (const std::u16string& word : speller.Suggestions(u"Дила", ov::Alphabet::Cyrillic))
        offered << Q(word);
    // All five must be offered; otherwise the first place could come from missing rivals and not
    // from the ordering.
    QVERIFY2(offered.size() == 5, qPrintable(offered.join(u' ')));
    QCOMPARE(offered.first(), u"Дела"_s); // in the case of the word asked about
}

void TestSpelling::acceptedWordsInTheirCaseForms_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flagged");
    // Accepting the small-letter form covers three case forms. A capital at the end alone is none
    // of them, so the fourth word, at 24, stays flagged.
    QTest::newRow("a word in small letters: as written, capitalised, in capitals")
        << u"орванта"_s << u"орванта Орванта ОРВАНТА орвантА"_s << u"орвантА@24"_s;
    QTest::newRow("a name: as written and in capitals, not in small letters")
        << u"Orvanta"_s << u"Orvanta ORVANTA orvanta"_s << u"orvanta@16"_s;
    QTest::newRow("a word mixing alphabets") << u"прuвет"_s << u"прuвет"_s << u""_s;
}

void TestSpelling::acceptedWordsInTheirCaseForms()
{
    QFETCH(QString, accepted);
    QFETCH(QString, text);
    QFETCH(QString, flagged);
    ov::Speller speller(folders_);
    // Something must be flagged before Accept, or a row expecting an empty result would pass
    // without Accept having any effect.
    QVERIFY(!Flagged(text, speller).isEmpty());
    speller.Accept(View(accepted));
    QCOMPARE(Flagged(text, speller), flagged);
}

void TestSpelling::wordListRoundTrip()
{
    const std::vector<std::u16string> words{u"орванта", u"Orvanta", u"ёжик"};
    QCOMPARE(ov::ParseWordList(ov::FormatWordList(words)), words);
    QCOMPARE(QByteArray::fromStdString(ov::FormatWordList(words)), u"орванта\nOrvanta\nёжик\n"_s.toUtf8());
    // The byte order mark is dropped, \r\n and \n both end a line, empty lines give no word and
    // the last line counts without a line end.
    QCOMPARE(ov::ParseWordList("\xEF\xBB\xBF" "one\r\n\r\ntwo\n\nthree"),
             std::vector<std::u16string>({u"one", u"two", u"three"}));
    // The byte 0xFF cannot occur in UTF-8; it becomes U+FFFD and the rest of the word is kept.
    QCOMPARE(ov::ParseWordList("bad\xFF"), std::vector<std::u16string>({u"bad\uFFFD"}));
}

void TestSpelling::addToWordListKeepsWhatIsThere()
{
    QTemporaryDir data;
    const std::string path = data.filePath(u"words.txt"_s).toStdString();
    // A file that does not exist yet counts as an empty list, not as an error, so the first
    // AddToWordList can create it.
    QVERIFY(ov::ReadWordList(path).words.empty());
    QVERIFY(!ov::ReadWordList(path).error);
    QVERIFY(!ov::AddToWordList(path, u"орванта"));
    // Replacing the file between two calls shows that AddToWordList works from what is on disk.
    // The second line stays one entry despite its space, and adding орванта again succeeds without
    // a duplicate.
    WriteFile(data.filePath(u"words.txt"_s), u"орванта\nadded elsewhere\n"_s.toUtf8());
    QVERIFY(!ov::AddToWordList(path, u"ёжик"));
    QVERIFY(!ov::AddToWordList(path, u"орванта"));
    QCOMPARE(ov::ReadWordList(path).words, std::vector<std::u16string>({u"орванта", u"added elsewhere", u"ёжик"}));
    // No other file, such as a temporary one, may be left beside the list after the writes.
    QCOMPARE(QDir(data.path()).entryList(QDir::Files), QStringList{u"words.txt"_s});
}

void TestSpelling::unreadableWordListIsAnError()
{
    QTemporaryDir data;
    const std::string folder = data.path().toStdString();
    // A folder cannot be read as a file. Reading and adding must both report an error, and the
    // failed add must leave the folder in place.
    QVERIFY(ov::ReadWordList(folder).error);
    QVERIFY(ov::AddToWordList(folder, u"орванта"));
    QVERIFY(QFileInfo(data.path()).isDir());
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
