/*
 * Tests the vCard reader from bytes to cards: fixed byte strings, or streams made on the fly, go
 * through helpers or a VCardReader over a QIODevice. The cards that come out are checked for their
 * properties, components, start lines and completeness. A parameterized table covers the value
 * grammar: folding, quoted-printable, character sets, byte-order marks, escapes and structured
 * values. Further tests cover type parameters, text between cards, unfinished cards, binary data,
 * unknown charsets, UTF-16 split at piece ends, read errors and size limits. MadeFile streams
 * large inputs without holding them, and PeakMemory with ResetPeakMemory read the process's
 * high-water mark through /proc so that memory use can be bounded.
 */
#include "desktop/Errors.h"
#include "tests/Fixtures.h"
#include "tests/VCardFiles.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Searches in file order, so with duplicate names the first one wins, and the comparison is exact
// and case-sensitive. The pointer points into card.properties and stays valid only while that card
// is alive and unchanged. Returns null when no property has the name.
const VCardProperty *Find(const VCard &card, const QString &name)
{
    for (const VCardProperty &property : card.properties) {
        if (property.name == name)
            return &property;
    }
    return nullptr;
}

// The text of the card's first property of that name; a card without one fails the test
// rather than crashing it.
QString TextOf(const VCard &card, const QString &name)
{
    const VCardProperty *property = Find(card, name);
    if (!property) {
        ADD_FAILURE() << "the card has no " << name.toStdString();
        // The empty string makes the caller's comparison fail as well, instead of the test reading
        // through a null pointer.
        return QString();
    }
    return property->Text();
}

// Every line passed in must end in CRLF. Tests below treat VERSION as property 0, so the lines
// passed in start at index 1.
QByteArray Card21(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + lines + "END:VCARD\r\n";
}

QByteArray Card30(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// The text's units as they are, a lone surrogate too, after UTF-16's mark (little-endian).
QByteArray Utf16WithMark(const QString &text)
{
    // No conversion runs: each unit is written low byte first, so U+00EB becomes EB 00 and a lone
    // U+D800 becomes 00 D8 instead of being replaced.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// One grammar case: what labels it in test output, file is the whole input, property is the name
// looked up, and components is the expected value split at unescaped semicolons.
struct ValueCase {
    const char *what;
    QByteArray file;
    QString property;
    QStringList components;
};

// gtest finds PrintTo by argument-dependent lookup when it prints a parameter, so failures show
// the short label rather than the struct's raw bytes.
void PrintTo(const ValueCase &value, std::ostream *out)
{
    *out << value.what;
}

class ReadValue : public ::testing::TestWithParam<ValueCase> {};

// Folding is undone on bytes before characters are decoded, as the row split inside a UTF-8
// character shows. Backslash-n is a line break in 3.0 but not in 2.1, while backslash-semicolon is
// unescaped in both. A U+FEFF inside a value is kept, but one at the start of the file is dropped.
const ValueCase ValueCases[] = {
    {"folded with a space and with a tab", Card30("NOTE:one long\r\n  line\r\n\t of text\r\n"), "NOTE", {"one long line of text"}},
    {"folded inside a character", Card30("FN:J\xC3\r\n \xB6rg\r\n"), "FN", {QString::fromUtf8("Jörg")}},
    {"quoted-printable with soft line breaks", Card21("NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=A9 =\r\nau =\r\nlait=0D=0Anext\r\n"), "NOTE", {QString::fromUtf8("café au lait\r\nnext")}},
    {"quoted-printable as a bare parameter", Card21("N;QUOTED-PRINTABLE:M=C3=BCller;Hans\r\n"), "N", {QString::fromUtf8("Müller"), "Hans"}},
    {"quoted-printable folded after its soft breaks", Card21("NOTE;ENCODING=QUOTED-PRINTABLE:a=C3=\r\n =A9=\r\n\t=20b\r\n"), "NOTE", {QString::fromUtf8("aé b")}},
    {"ISO-8859-1", Card21("FN;CHARSET=ISO-8859-1:Ren\xE9\r\n"), "FN", {QString::fromUtf8("René")}},
    {"Windows-1252", Card21("FN;CHARSET=windows-1252:\x93\x80 5\x94\r\n"), "FN", {QString::fromUtf8("“€ 5”")}},
    {"Windows-1252 in quoted-printable", Card21("FN;CHARSET=CP1252;ENCODING=QUOTED-PRINTABLE:=80=E9\r\n"), "FN", {QString::fromUtf8("€é")}},
    {"Windows-1252 at the edges of its table", Card21("FN;CHARSET=windows-1252:\x9F\xA0\xFF\x80\x7F\r\n"), "FN", {QString::fromUtf8("Ÿ\u00A0ÿ€\x7F")}},
    {"ISO-8859-15", Card21("FN;CHARSET=ISO-8859-15:\xA4 \xBD \xA6\r\n"), "FN", {QString::fromUtf8("€ œ Š")}},
    {"KOI8-R", Card21("FN;CHARSET=koi8-r:\xE1\xCE\xCE\xC1\r\n"), "FN", {QString::fromUtf8("Анна")}},
    // 0x5C, a backslash in ASCII, is the second byte of 表: the value is decoded before its escapes are read.
    {"Shift_JIS", Card21("N;CHARSET=Shift_JIS:\x8E\x52\x93\x63;\x91\xBE\x98\x59\x95\x5C\r\n"), "N", {QString::fromUtf8("山田"), QString::fromUtf8("太郎表")}},
    {"GB18030 with a four-byte character", Card21("FN;CHARSET=GB18030:\xCD\xF5\xD0\xA1\xC3\xF7\x94\x39\xFC\x36\r\n"), "FN", {QString::fromUtf8("王小明😀")}},
    {"bytes the set does not allow", Card21("FN;CHARSET=Shift_JIS;ENCODING=QUOTED-PRINTABLE:A=FFB=8E\r\n"), "FN", {QString::fromUtf8("A\uFFFDB\uFFFD")}},
    {"a leading U+FEFF in a value", Card30("FN:\xEF\xBB\xBF" "Ann\r\nNOTE:\xEF\xBB\xBF\r\n"), "FN", {QChar(0xFEFF) + QStringLiteral("Ann")}},
    {"a quoted-printable soft break right before the end", Card21("NOTE;ENCODING=QUOTED-PRINTABLE:one=0Atwo=\r\n"), "NOTE", {"one\ntwo"}},
    {"invalid UTF-8", Card30("FN:A\xFF" "B\r\n"), "FN", {QString::fromUtf8("A\xEF\xBF\xBD" "B")}},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + Card30("FN:Ann\r\n"), "FN", {"Ann"}},
    {"UTF-16 with its byte-order mark", Utf16WithMark(QString::fromUtf8(Card30("FN:Zoë\r\n"))), "FN", {QString::fromUtf8("Zoë")}},
    {"a lone surrogate in UTF-16", Utf16WithMark(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:a") + QChar(0xD800) + QStringLiteral("b\r\nEND:VCARD\r\n")), "FN", {QString::fromUtf8("a\uFFFDb")}},
    {"LF line ends", "BEGIN:VCARD\nVERSION:3.0\nNOTE:a\n b\nEND:VCARD\n", "NOTE", {"ab"}},
    {"lower-case names", "begin:vcard\r\nversion:3.0\r\nfn:Ann\r\nend:vcard\r\n", "FN", {"Ann"}},
    {"group prefix", Card30("item1.EMAIL;type=INTERNET:a@example.com\r\n"), "EMAIL", {"a@example.com"}},
    {"escapes of 3.0", Card30("NOTE:a\\, b\\; c\\\\d\\ne\\Nf\\x\r\n"), "NOTE", {"a, b; c\\d\ne\nf\\x"}},
    {"2.1 has no escaped line breaks", Card21("NOTE:C:\\new\\; x\r\n"), "NOTE", {"C:\\new; x"}},
    {"structured value", Card30("ADR:;;12 Main St\\; Flat 2;Town;;;\r\n"), "ADR", {"", "", "12 Main St; Flat 2", "Town", "", "", ""}},
    {"colon inside a quoted parameter", Card30("ADR;LABEL=\"a: b\":;;Street;;;;\r\n"), "ADR", {"", "", "Street", "", "", "", ""}},
    {"a line break written unescaped", Card30("NOTE:first\r\nsecond line\r\nFN:Ann\r\n"), "NOTE", {"first\nsecond line"}},
    {"empty lines inside a card", Card30("\r\nFN:Ann\r\n\r\n"), "FN", {"Ann"}},
};

// One test per row, numbered by its index in ValueCases.
INSTANTIATE_TEST_SUITE_P(Grammar, ReadValue, ::testing::ValuesIn(ValueCases));

// A file made of pieces, each repeated, made as it is read, so that the test itself holds
// none of it.
class MadeFile : public QIODevice {
public:
    // Stands for text repeated times times. readData takes offsets modulo text's size, so text
    // must not be empty.
    struct Piece {
        QByteArray text;
        qint64 times;
    };
    // Opens itself for reading, so a reader can use it straight away.
    explicit MadeFile(QList<Piece> pieces)
        : m_pieces(std::move(pieces))
    {
        open(QIODevice::ReadOnly);
    }
    // Being sequential, the device offers no seeking and no known length, so the reader must take
    // it as a stream.
    bool isSequential() const override { return true; }

protected:
    // Copies up to maxSize bytes, starting at offset m_at modulo the text length of the current
    // piece, and moves to the next piece when m_at reaches the piece's full size. Example: with
    // text "abc" repeated twice (6 bytes), m_at at 4 and maxSize 10, the offset is 1 and part is
    // min(10, 2, 2) = 2, so "bc" is copied. m_at then reaches 6 and the next piece begins. Returns
    // 0 once every piece is used up, which marks the end of the data.
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize && m_piece < m_pieces.size()) {
            const Piece &piece = m_pieces.at(m_piece);
            const qint64 size = piece.text.size() * piece.times;
            const qint64 offset = m_at % piece.text.size();
            // The part is bounded three ways: by room left in data, by the rest of this copy of
            // the text, and by the rest of the piece.
            const qint64 part = std::min(maxSize - done, std::min(piece.text.size() - offset, size - m_at));
            memcpy(data + done, piece.text.constData() + offset, size_t(part));
            done += part;
            m_at += part;
            if (m_at == size) {
                ++m_piece;
                m_at = 0;
            }
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QList<Piece> m_pieces;
    // m_piece is the index of the current piece, and m_at is how many bytes of it have already
    // been handed out.
    qsizetype m_piece = 0;
    qint64 m_at = 0;
};

// The most memory the process has held since the last reset, in bytes.
qint64 PeakMemory()
{
    // VmHWM is given in kB, so "VmHWM: 20480 kB" yields 20971520. If the file is missing or has no
    // such line, the result is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// On Linux, writing 5 to clear_refs sets the high-water mark back to the current resident size. If
// the file can't be opened, nothing is reset.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

TEST_P(ReadValue, GivesTheTextTheFileMeant)
{
    const VCard card = OnlyCard(GetParam().file);
    const VCardProperty *property = Find(card, GetParam().property);
    // ASSERT ends the case here, so components is never read through a null pointer.
    ASSERT_NE(property, nullptr);
    // QStringList equality also checks the count, so a missing or extra empty component fails.
    EXPECT_EQ(property->components, GetParam().components);
}

// TYPE values are merged from repeated TYPE parameters, comma lists, bare parameters and quoted
// lists, and keep their case as written. HasType matches WORK against work. VERSION is index 0, so
// the three TEL lines are indexes 1 to 3.
TEST(VCardReader, ReadsGroupsTypesAndEncodingsOfEveryVersion)
{
    const VCard card = OnlyCard(Card30("item1.TEL;type=work;TYPE=voice,pref:1\r\n"
                                       "TEL;HOME;FAX:2\r\n"
                                       "TEL;TYPE=\"cell,text\";VALUE=uri:tel:+3\r\n"));
    ASSERT_EQ(card.properties.size(), 4);
    const VCardProperty &work = card.properties.at(1);
    EXPECT_EQ(work.group, QStringLiteral("item1"));
    EXPECT_EQ(work.parameters.value(QStringLiteral("TYPE")), QStringList({"work", "voice", "pref"}));
    EXPECT_TRUE(work.HasType(QStringLiteral("WORK")));
    EXPECT_EQ(card.properties.at(2).parameters.value(QStringLiteral("TYPE")), QStringList({"HOME", "FAX"}));
    EXPECT_EQ(card.properties.at(3).parameters.value(QStringLiteral("TYPE")), QStringList({"cell", "text"}));
    EXPECT_EQ(card.properties.at(3).Parameter(QStringLiteral("VALUE")), QStringLiteral("uri"));
}

TEST(VCardReader, ReadsEveryCardAndPassesOverLinesBetweenThem)
{
    const QList<VCard> cards = ReadCards("garbage before\r\n" + Card30("FN:Ann\r\n") + "between\r\n\r\n"
                                       + Card21("FN:Bob\r\n") + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Cy\r\nEND:VCARD");
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards.at(0).line, 2);
    EXPECT_EQ(cards.at(1).line, 8);
    EXPECT_EQ(cards.at(2).line, 12);
    EXPECT_EQ(TextOf(cards.at(2), QStringLiteral("FN")), QStringLiteral("Cy"));
}

TEST(VCardReader, ACardWithoutEndIsIncompleteAndTheNextOneStillRead)
{
    const QList<VCard> cards = ReadCards("BEGIN:VCARD\r\nFN:Ann\r\n" + Card30("FN:Bob\r\n") + "BEGIN:VCARD\r\nFN:Cy\r\n");
    ASSERT_EQ(cards.size(), 3);
    EXPECT_FALSE(cards.at(0).complete);
    EXPECT_EQ(cards.at(0).line, 1);
    EXPECT_TRUE(cards.at(1).complete);
    EXPECT_EQ(TextOf(cards.at(1), QStringLiteral("FN")), QStringLiteral("Bob"));
    EXPECT_FALSE(cards.at(2).complete);
    EXPECT_EQ(cards.at(2).line, 7);
}

TEST(VCardReader, ACardWhoseFirstLineIsNoPropertyCannotBeRead)
{
    // The first card is still returned, marked incomplete even though FN and END follow, and
    // reading goes on with Bob.
    const QList<VCard> cards = ReadCards("BEGIN:VCARD\r\nno property here\r\nFN:Ann\r\nEND:VCARD\r\n" + Card30("FN:Bob\r\n"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_FALSE(cards.at(0).complete);
    EXPECT_TRUE(cards.at(1).complete);
}

// Binary values of each version are marked and not kept, and the property after them is
// read as it was written.
TEST(VCardReader, PassesOverBinaryDataOfEveryVersion)
{
    // The 3.0 data folds with a leading space, the 2.1 BASE64 data continues on unindented lines
    // up to an empty line, and the 4.0 data is a data URI.
    const QByteArray files[] = {
        Card30("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8M\r\nFN:Ann\r\n"),
        Card21("PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQ\r\nAAAQABAAD/2wBDAAMCAgICAgMCAgID\r\nAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8M\r\n\r\nFN:Ann\r\n"),
        "BEGIN:VCARD\r\nVERSION:4.0\r\nPHOTO:data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD/2wBD\r\nFN:Ann\r\nEND:VCARD\r\n",
    };
    for (const QByteArray &file : files) {
        const VCard card = OnlyCard(file);
        // Three properties (VERSION, PHOTO, FN) show that no continuation line of the data was
        // taken for a property.
        ASSERT_EQ(card.properties.size(), 3) << file.toStdString();
        EXPECT_TRUE(card.properties.at(1).binary);
        EXPECT_TRUE(card.properties.at(1).components.isEmpty());
        EXPECT_EQ(card.properties.at(2).Text(), QStringLiteral("Ann"));
    }
}

// A name is only ever handed to the system's converter as a plain name: iconv reads //IGNORE
// and //TRANSLIT after it as instructions.
TEST(VCardReader, NotesEachUnknownCharsetOnceAndReadsItAsUtf8)
{
    QStringList unknown;
    const QList<VCard> cards = ReadCards(Card21("FN;CHARSET=X-NOWHERE:Ann\xC3\xA9\r\nNOTE;CHARSET=x-nowhere:x\r\n")
                                           + Card21("FN;CHARSET=UTF-8//TRANSLIT:Bob\r\n"),
                                       &unknown);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(TextOf(cards.at(0), QStringLiteral("FN")), QString::fromUtf8("Anné"));
    // X-NOWHERE and x-nowhere count once, and the first spelling seen is the one listed; the whole
    // name with its suffix is recorded as unknown.
    EXPECT_EQ(unknown, QStringList({"X-NOWHERE", "UTF-8//TRANSLIT"}));
}

// A file may name any number of sets, each of any length: the summary names the first ten,
// each cut short.
TEST(VCardReader, ListsAFewUnknownCharsetsHoweverManyTheFileNames)
{
    QByteArray file;
    // 500 cards, each naming a different set whose name is over a thousand characters long.
    for (int i = 0; i < 500; ++i)
        file += Card21("FN;CHARSET=X-" + QByteArray::number(i) + QByteArray(1000, 'Q') + ":Ann\r\n");
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(buffer);
    // Read returns false at the end, and every FN still reads Ann, so a long unknown name leaves
    // the value as UTF-8.
    for (VCard card; reader.Read(card);)
        EXPECT_EQ(card.properties.value(1).Text(), QStringLiteral("Ann"));
    const QStringList unknown = reader.UnknownCharsets();
    ASSERT_EQ(unknown.size(), VCardReader::ListedCharsets);
    // The name is cut to its first 40 characters, X-0 being 3 of them and 37 Qs the rest, and an
    // ellipsis U+2026 is added.
    EXPECT_EQ(unknown.first(), QStringLiteral("X-0") + QString(37, u'Q') + QChar(0x2026));
    // More names were seen than were listed, so the reader reports that there are more.
    EXPECT_TRUE(reader.MoreUnknownCharsets());
}

// The UTF-16 file is read in pieces of 64 KB; a character of two units is cut apart by the
// piece's end at every offset near it.
TEST(VCardReader, ACharacterOfTwoUnitsSurvivesTheEndOfAPiece)
{
    // The first 65536-byte piece holds the two-byte mark and then units 0 to 32766.
    constexpr int UnitsInFirstPiece = (64 * 1024 - 2) / 2; // after the mark's two bytes
    // Before the padding: BEGIN and VERSION (26 units) and NOTE: (5); after it the line end and FN: (5).
    constexpr int AroundPadding = 26 + 5 + 5;
    for (int shift = 0; shift < 6; ++shift) {
        // The first emoji starts at unit 32763 + shift. With shift 1 the second emoji takes units
        // 32766 and 32767, so the piece ends between them; with shift 3 the first emoji is the one
        // split. Other shifts check the boundary near them.
        const QString padding = QStringLiteral("NOTE:") + QString(UnitsInFirstPiece - AroundPadding - 4 + shift, u'x') + QStringLiteral("\r\n");
        const QByteArray file = Utf16WithMark(QString::fromUtf8(Card30("")).chopped(11) + padding
                                              + QString::fromUtf8("FN:😀😀\r\nEND:VCARD\r\n"));
        const VCard card = OnlyCard(file);
        EXPECT_EQ(TextOf(card, QStringLiteral("FN")), QString::fromUtf8("😀😀")) << shift;
    }
}

TEST(VCardReader, AFileWithoutCardsHasNone)
{
    // The length 19 is given so that the embedded NUL bytes are kept; built from a plain char
    // pointer, the array would stop at the first NUL.
    const QByteArray files[] = {QByteArray(), QByteArray("just some text\r\nwith: a colon\r\n"),
                                QByteArray("\x00\x01\xFF\xFE\x00garbage\n\x89PNG\r\n", 19)};
    for (const QByteArray &file : files) {
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        VCardReader reader(buffer);
        VCard card;
        EXPECT_FALSE(reader.Read(card));
        // FoundCard stays false when not even a broken card was seen.
        EXPECT_FALSE(reader.FoundCard());
    }
}

// A line past the limit makes its card unreadable without holding the rest of it, and the
// cards after it are read; in binary data such a line is only passed over.
TEST(VCardReader, ALineTooLongSpoilsOnlyItsOwnCard)
{
    const QByteArray huge(LineSource::MaxLineBytes + 10, 'x');
    const QList<VCard> cards = ReadCards(Card30("NOTE:" + huge + "\r\n") + Card30("PHOTO;ENCODING=b:" + huge + "\r\nFN:Ann\r\n")
                                       + Card30("FN:Bob\r\n"));
    // Three cards come back, so the reader skipped to the end of the long NOTE line rather than
    // losing its place in the file.
    ASSERT_EQ(cards.size(), 3);
    EXPECT_FALSE(cards.at(0).complete);
    EXPECT_TRUE(cards.at(1).complete);
    EXPECT_TRUE(cards.at(2).complete);
}

TEST(VCardReader, ACardPastItsSizeLimitCannotBeRead)
{
    QByteArray note = "NOTE:x\r\n";
    // Each fold is 1048576 bytes in the file, and after unfolding it adds 1048573 y's.
    const QByteArray fold = " " + QByteArray(1024 * 1024 - 3, 'y') + "\r\n";
    // size counts the unfolded bytes and the loop adds a fold while size is at most MaxCardBytes,
    // so the value alone ends up larger than the limit.
    for (qsizetype size = 0; size <= VCardReader::MaxCardBytes; size += fold.size() - 3)
        note += fold;
    const QList<VCard> cards = ReadCards(Card30(note) + Card30("FN:Bob\r\n"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_FALSE(cards.at(0).complete);
    EXPECT_TRUE(cards.at(1).complete);
}

TEST(VCardReader, AReadFailureIsThrownWithTheSystemsReason)
{
    QBuffer unopened;
    VCardReader reader(unopened);
    VCard card;
    try {
        // Reading from an unopened QBuffer fails, and Read reports this by throwing rather than by
        // returning false; FAIL marks the case if nothing is thrown.
        reader.Read(card);
        FAIL() << "no error";
    } catch (const PelmoraError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}

// The file is 100 MB only when SanitizerShare is one; otherwise the card count, and with it the
// file, shrinks by that factor.
constexpr qint64 LargeFileCards = 200000 / SanitizerShare;

// 200,000 cards, 100 MB: the reader holds a piece of the file and one card at a time.
TEST(VCardReader, ReadsA100MegabyteFileInSmallMemory)
{
    const QByteArray card = Card30("FN:Contact with a long name\r\nN:name;Contact;;;\r\n"
                                   "ADR;TYPE=HOME:;Flat 2;12 Long Street;Some Town;;12345;Country\r\n"
                                   "TEL;TYPE=HOME,VOICE:+1 555 0100\r\nTEL;TYPE=CELL:+1 555 0101\r\n"
                                   "EMAIL;TYPE=INTERNET:contact@example.org\r\nURL:http://www.example.org/~contact\r\n"
                                   "NOTE:Met at the conference.\\nLikes tea. Call after six. A note that is folded over\r\n"
                                   "  two lines, as many writers fold long values.\r\n"
                                   "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkI\r\n");
    // The file is produced as the reader asks for it, so the test never holds the full input.
    MadeFile file({{card, LargeFileCards}});
    // 200,000 cards of at least 500 bytes give at least 100 MB.
    ASSERT_GE(card.size(), 500) << "200,000 cards make 100 MB";
    ResetPeakMemory();
    [[maybe_unused]] const qint64 before = PeakMemory();
    VCardReader reader(file);
    qint64 read = 0;
    // Each good card has ten properties: VERSION and nine lines, with the folded NOTE counting
    // once. The loop stops at the first card that is incomplete or differs, so read equals
    // LargeFileCards only if every card is good.
    for (VCard next; reader.Read(next) && next.complete && next.properties.size() == 10;)
        ++read;
    EXPECT_EQ(read, LargeFileCards);
#if !defined(__SANITIZE_ADDRESS__)
    // Peak growth must stay under 16 MiB while 100 MB pass through; under AddressSanitizer this
    // check is left out.
    EXPECT_LT(PeakMemory() - before, 16 * 1024 * 1024);
#endif
}

// Every byte of a card counts against its limit, names and parameters too, and a property
// holds only so many parameter values: a card made to take memory is let go of early, in
// small memory, and the card after it is read.
TEST(VCardReader, ACardMadeToTakeMemoryIsNotReadAndTheNextOneIs)
{
    constexpr qint64 Scale = SanitizerShare;
    const QByteArray begin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    const QByteArray end = "END:VCARD\r\n";
    QList<MadeFile::Piece> manyTypes = {{begin, 1}};
    for (int i = 0; i < 25; ++i)
        manyTypes << MadeFile::Piece{"TEL;TYPE=", 1} << MadeFile::Piece{"home,", 1000000 / Scale} << MadeFile::Piece{"x:1\r\n", 1};
    manyTypes << MadeFile::Piece{end, 1};
    // In the last case each fold is 1 + 1021 + 2 = 1024 bytes, so the folds add up to twice
    // MaxCardBytes.
    const struct {
        const char *what;
        QList<MadeFile::Piece> pieces;
    } cases[] = {
        {"ten million empty properties", {{begin, 1}, {"X-A:\r\n", 10000000 / Scale}, {end, 1}}},
        {"25 numbers of a million types each", manyTypes},
        {"a million parameters without a value", {{begin, 1}, {"NOTE", 1}, {";", 1000000 / Scale}, {":x\r\n", 1}, {end, 1}}},
        {"a note of twice the limit", {{begin, 1}, {"NOTE:x\r\n", 1}, {" " + QByteArray(1021, 'y') + "\r\n", 2 * VCardReader::MaxCardBytes / 1024}, {end, 1}}},
    };
    for (const auto &[what, pieces] : cases) {
        ResetPeakMemory();
        [[maybe_unused]] const qint64 before = PeakMemory();
        // Bob's card is put after each case to check that reading recovers.
        MadeFile file(pieces + QList<MadeFile::Piece>{{Card30("FN:Bob\r\n"), 1}});
        VCardReader reader(file);
        QList<VCard> cards;
        for (VCard card; reader.Read(card);)
            cards << card;
        ASSERT_EQ(cards.size(), 2) << what;
        EXPECT_FALSE(cards.at(0).complete) << what;
        // The spoiled card comes back with no properties, so nothing read from it is kept.
        EXPECT_TRUE(cards.at(0).properties.isEmpty()) << what;
        EXPECT_TRUE(cards.at(1).complete) << what;
        EXPECT_EQ(cards.at(1).properties.value(1).Text(), QStringLiteral("Bob")) << what;
#if !defined(__SANITIZE_ADDRESS__)
        // Under 64 MiB of peak growth, for inputs that would take far more if they were held
        // whole.
        EXPECT_LT(PeakMemory() - before, 64 * 1024 * 1024) << what;
#endif
    }
}
