#include "desktop/Errors.h"
#include "tests/Fixtures.h"
#include "tests/VCardFiles.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

const VCardProperty *Find(const VCard &card, const QString &name)
{
    for (const VCardProperty &property : card.properties) {
        if (property.name == name)
            return &property;
    }
    return nullptr;
}

QByteArray Card21(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + lines + "END:VCARD\r\n";
}

QByteArray Card30(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

QByteArray Utf16WithMark(const QString &text)
{
    return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(text);
}

struct ValueCase {
    const char *what;
    QByteArray file;
    QString property;
    QStringList components;
};

void PrintTo(const ValueCase &value, std::ostream *out)
{
    *out << value.what;
}

class ReadValue : public ::testing::TestWithParam<ValueCase> {};

const ValueCase ValueCases[] = {
    {"folded with a space and with a tab", Card30("NOTE:one long\r\n  line\r\n\t of text\r\n"), "NOTE", {"one long line of text"}},
    {"folded inside a character", Card30("FN:J\xC3\r\n \xB6rg\r\n"), "FN", {QString::fromUtf8("Jörg")}},
    {"quoted-printable with soft line breaks", Card21("NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=A9 =\r\nau =\r\nlait=0D=0Anext\r\n"), "NOTE", {QString::fromUtf8("café au lait\r\nnext")}},
    {"quoted-printable as a bare parameter", Card21("N;QUOTED-PRINTABLE:M=C3=BCller;Hans\r\n"), "N", {QString::fromUtf8("Müller"), "Hans"}},
    {"quoted-printable folded after its soft breaks", Card21("NOTE;ENCODING=QUOTED-PRINTABLE:a=C3=\r\n =A9=\r\n\t=20b\r\n"), "NOTE", {QString::fromUtf8("aé b")}},
    {"ISO-8859-1", Card21("FN;CHARSET=ISO-8859-1:Ren\xE9\r\n"), "FN", {QString::fromUtf8("René")}},
    {"Windows-1252", Card21("FN;CHARSET=windows-1252:\x93\x80 5\x94\r\n"), "FN", {QString::fromUtf8("“€ 5”")}},
    {"Windows-1252 in quoted-printable", Card21("FN;CHARSET=CP1252;ENCODING=QUOTED-PRINTABLE:=80=E9\r\n"), "FN", {QString::fromUtf8("€é")}},
    {"invalid UTF-8", Card30("FN:A\xFF" "B\r\n"), "FN", {QString::fromUtf8("A\xEF\xBF\xBD" "B")}},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + Card30("FN:Ann\r\n"), "FN", {"Ann"}},
    {"UTF-16 with its byte-order mark", Utf16WithMark(QString::fromUtf8(Card30("FN:Zoë\r\n"))), "FN", {QString::fromUtf8("Zoë")}},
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

INSTANTIATE_TEST_SUITE_P(Grammar, ReadValue, ::testing::ValuesIn(ValueCases));

// A file of the same card again and again, made as it is read, so that the test itself
// holds none of it.
class RepeatedCard : public QIODevice {
public:
    RepeatedCard(QByteArray card, qint64 count)
        : m_card(std::move(card)), m_size(m_card.size() * count)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize && m_at < m_size) {
            const qint64 offset = m_at % m_card.size();
            const qint64 piece = std::min(maxSize - done, std::min(m_card.size() - offset, m_size - m_at));
            memcpy(data + done, m_card.constData() + offset, size_t(piece));
            done += piece;
            m_at += piece;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_card;
    qint64 m_size;
    qint64 m_at = 0;
};

// The most memory the process has held since the last reset, in bytes.
qint64 PeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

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
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->components, GetParam().components);
}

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
    EXPECT_EQ(Find(cards.at(2), QStringLiteral("FN"))->Text(), QStringLiteral("Cy"));
}

TEST(VCardReader, ACardWithoutEndIsIncompleteAndTheNextOneStillRead)
{
    const QList<VCard> cards = ReadCards("BEGIN:VCARD\r\nFN:Ann\r\n" + Card30("FN:Bob\r\n") + "BEGIN:VCARD\r\nFN:Cy\r\n");
    ASSERT_EQ(cards.size(), 3);
    EXPECT_FALSE(cards.at(0).complete);
    EXPECT_EQ(cards.at(0).line, 1);
    EXPECT_TRUE(cards.at(1).complete);
    EXPECT_EQ(Find(cards.at(1), QStringLiteral("FN"))->Text(), QStringLiteral("Bob"));
    EXPECT_FALSE(cards.at(2).complete);
    EXPECT_EQ(cards.at(2).line, 7);
}

TEST(VCardReader, ACardWhoseFirstLineIsNoPropertyCannotBeRead)
{
    const QList<VCard> cards = ReadCards("BEGIN:VCARD\r\nno property here\r\nFN:Ann\r\nEND:VCARD\r\n" + Card30("FN:Bob\r\n"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_FALSE(cards.at(0).complete);
    EXPECT_TRUE(cards.at(1).complete);
}

// Binary values of each version are marked and not kept, and the property after them is
// read as it was written.
TEST(VCardReader, PassesOverBinaryDataOfEveryVersion)
{
    const QByteArray files[] = {
        Card30("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8M\r\nFN:Ann\r\n"),
        Card21("PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQ\r\nAAAQABAAD/2wBDAAMCAgICAgMCAgID\r\nAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8M\r\n\r\nFN:Ann\r\n"),
        "BEGIN:VCARD\r\nVERSION:4.0\r\nPHOTO:data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD/2wBD\r\nFN:Ann\r\nEND:VCARD\r\n",
    };
    for (const QByteArray &file : files) {
        const VCard card = OnlyCard(file);
        ASSERT_EQ(card.properties.size(), 3) << file.toStdString();
        EXPECT_TRUE(card.properties.at(1).binary);
        EXPECT_TRUE(card.properties.at(1).components.isEmpty());
        EXPECT_EQ(card.properties.at(2).Text(), QStringLiteral("Ann"));
    }
}

TEST(VCardReader, NotesEachUnknownCharsetOnceAndReadsItAsUtf8)
{
    QStringList unknown;
    const QList<VCard> cards = ReadCards(Card21("FN;CHARSET=KOI8-R:Ann\xC3\xA9\r\nNOTE;CHARSET=koi8-r:x\r\n")
                                           + Card21("FN;CHARSET=Big5:Bob\r\n"),
                                       &unknown);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(Find(cards.at(0), QStringLiteral("FN"))->Text(), QString::fromUtf8("Anné"));
    EXPECT_EQ(unknown, QStringList({"KOI8-R", "Big5"}));
}

TEST(VCardReader, AFileWithoutCardsHasNone)
{
    const QByteArray files[] = {QByteArray(), QByteArray("just some text\r\nwith: a colon\r\n"),
                                QByteArray("\x00\x01\xFF\xFE\x00garbage\n\x89PNG\r\n", 19)};
    for (const QByteArray &file : files) {
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        VCardReader reader(buffer);
        VCard card;
        EXPECT_FALSE(reader.Read(card));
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
    ASSERT_EQ(cards.size(), 3);
    EXPECT_FALSE(cards.at(0).complete);
    EXPECT_TRUE(cards.at(1).complete);
    EXPECT_TRUE(cards.at(2).complete);
}

TEST(VCardReader, ACardPastItsSizeLimitCannotBeRead)
{
    QByteArray note = "NOTE:x\r\n";
    const QByteArray fold = " " + QByteArray(1024 * 1024 - 3, 'y') + "\r\n";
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
        reader.Read(card);
        FAIL() << "no error";
    } catch (const PelmoraError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}

// The sanitizers make reading fifty times slower and keep what is freed, so under them a
// tenth of the file is read and its memory not measured.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 LargeFileCards = 20000;
#else
constexpr qint64 LargeFileCards = 200000;
#endif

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
    RepeatedCard file(card, LargeFileCards);
    ASSERT_GE(card.size(), 500) << "200,000 cards make 100 MB";
    ResetPeakMemory();
    const qint64 before = PeakMemory();
    VCardReader reader(file);
    qint64 read = 0;
    for (VCard next; reader.Read(next) && next.complete && next.properties.size() == 10;)
        ++read;
    EXPECT_EQ(read, LargeFileCards);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(PeakMemory() - before, 16 * 1024 * 1024);
#endif
}
