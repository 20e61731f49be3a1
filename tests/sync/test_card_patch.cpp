// A card another device wrote goes back with only the changed fields put in.
#include "sync/SyncPlan.h"
#include "tests/sync/PatchCheck.h"
#include "tests/sync/SyncTesting.h"
#include "vcard/CardPatch.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// As a phone writes it: folded lines, a photo, groups, an Apple label, its own properties,
// LF line ends as Radicale stores them.
const QByteArray PhoneCard = "BEGIN:VCARD\n"
                             "VERSION:3.0\n"
                             "PRODID:-//Phone//EN\n"
                             "UID:phone-1234\n"
                             "N:Berg;Anna;Maria;;\n"
                             "FN:Anna Maria Berg\n"
                             "ORG:Acme Ltd;Sales\n"
                             "TITLE:Buyer\n"
                             "BDAY:1985-04-12\n"
                             "CATEGORIES:Friends,Work\n"
                             "item1.TEL;TYPE=CELL:+49 170 1\n"
                             "item1.X-ABLABEL:_$!<Mobile>!$_\n"
                             "TEL;TYPE=HOME,VOICE:030 1\n"
                             "TEL;TYPE=HOME,VOICE:030 2\n"
                             "EMAIL;TYPE=INTERNET:anna@example.org\n"
                             "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoM\n"
                             " DAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQU\n"
                             "X-PHONE-RINGTONE:bells\n"
                             "NOTE:Met in May\n"
                             "END:VCARD\n";

QList<QByteArray> linesOf(const QByteArray &card)
{
    QList<QByteArray> lines = card.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    lines.removeAll(QByteArray());
    return lines;
}

ContactValues editable(const QByteArray &card)
{
    return EditableOfCard(ViewCard(card));
}

// The patched card; empty where the patcher refused.
QByteArray patch(const QByteArray &card, const ContactValues &to)
{
    return PatchCard(card, to).value_or(QByteArray());
}

ContactValues with(ContactValues fields, const char *column, const char *value)
{
    fields.insert(QLatin1String(column), QString::fromUtf8(value));
    return fields;
}

TEST(CardPatch, AChangedNumberReplacesOnlyItsOwnValue)
{
    const ContactValues from = editable(PhoneCard);
    ASSERT_EQ(from.value(QStringLiteral("home1")), QStringLiteral("030 1"));
    const ContactValues to = with(from, "home1", "030 9");
    const QByteArray patched = patch(PhoneCard, to);

    QList<QByteArray> expected = linesOf(PhoneCard);
    expected.replace(expected.indexOf("TEL;TYPE=HOME,VOICE:030 1"), "TEL;TYPE=HOME,VOICE:030 9");
    EXPECT_EQ(linesOf(patched), expected);
    EXPECT_FALSE(patched.contains("\n\n"));
    EXPECT_TRUE(SameFields(editable(patched), to));
}

struct PatchCase {
    const char *name;
    const char *column;
    const char *value;
    const char *gone;  // a line no longer in the card; empty for none
    const char *added; // a line now in the card
};

class CardPatchTable : public ::testing::TestWithParam<PatchCase> {};

TEST_P(CardPatchTable, EveryOtherPropertyStaysAsItCame)
{
    const PatchCase &c = GetParam();
    const ContactValues from = editable(PhoneCard);
    const ContactValues to = with(from, c.column, c.value);
    const QByteArray patched = patch(PhoneCard, to);
    EXPECT_TRUE(SameFields(editable(patched), to)) << patched.toStdString();
    const QList<QByteArray> lines = linesOf(patched);
    if (*c.gone) {
        EXPECT_FALSE(lines.contains(QByteArray(c.gone))) << patched.toStdString();
    }
    EXPECT_TRUE(lines.contains(QByteArray(c.added))) << patched.toStdString();
    for (const char *kept : {"ORG:Acme Ltd;Sales", "CATEGORIES:Friends,Work", "X-PHONE-RINGTONE:bells",
                             "item1.X-ABLABEL:_$!<Mobile>!$_", "BDAY:1985-04-12", "UID:phone-1234",
                             " DAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQU"})
        EXPECT_TRUE(lines.contains(QByteArray(kept))) << kept;
    // The same change made again gives the same card: nothing grows by round trips.
    EXPECT_EQ(patch(patched, to), patched);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CardPatchTable,
    ::testing::Values(
        PatchCase{"Name", "contactname", "Anna Lind", "FN:Anna Maria Berg", "FN:Anna Lind"},
        PatchCase{"GroupedMobile", "home2", "+49 170 2", "item1.TEL;TYPE=CELL:+49 170 1", "item1.TEL;TYPE=CELL:+49 170 2"},
        PatchCase{"EmptiedEmail", "email1", "", "EMAIL;TYPE=INTERNET:anna@example.org", "FN:Anna Maria Berg"},
        PatchCase{"NewWebSite", "website", "https://anna.example.org", "", "URL:https://anna.example.org"},
        PatchCase{"NewWorkFax", "fax2", "030 7", "", "TEL;TYPE=WORK,FAX:030 7"},
        PatchCase{"Note", "notes", "Met in June", "NOTE:Met in May", "NOTE:Met in June"}),
    [](const ::testing::TestParamInfo<PatchCase> &info) { return std::string(info.param.name); });

TEST(CardPatch, AValueInAnotherEncodingIsWrittenAnewInUtf8)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Berg;Anna\r\nFN:Anna Berg\r\n"
                            "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Gr=FC=DFe aus =\r\nBerlin\r\n"
                            "TEL;HOME:030 1\r\nEND:VCARD\r\n";
    const ContactValues from = editable(card);
    ASSERT_EQ(NotesOf(from), QString::fromUtf8("Grüße aus Berlin"));
    const ContactValues to = with(from, "notes", "Grüße aus Köln");
    const QByteArray patched = patch(card, to);
    EXPECT_TRUE(linesOf(patched).contains(QByteArray("NOTE:Grüße aus Köln")));
    EXPECT_TRUE(linesOf(patched).contains(QByteArray("TEL;TYPE=HOME:030 1")) || linesOf(patched).contains(QByteArray("TEL;HOME:030 1")));
    EXPECT_TRUE(SameFields(editable(patched), to));
}

} // namespace

namespace {

// The card as a phone may send it: UTF-8 after a byte-order mark, or UTF-16 with its mark.
struct MarkCase {
    const char *name;
    QStringConverter::Encoding encoding;
};

class CardWithByteOrderMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(CardWithByteOrderMark, IsPatchedAsTheReaderReadItWithEveryProperty)
{
    QStringEncoder encoder(GetParam().encoding, QStringConverter::Flag::WriteBom);
    const QByteArray card = encoder(QString::fromUtf8(PhoneCard));
    const ContactValues from = editable(card);
    ASSERT_EQ(from.value(QStringLiteral("contactname")), QStringLiteral("Anna Maria Berg"));
    const ContactValues to = with(from, "home1", "030 9");
    EXPECT_EQ(PatchFault(card, to, true), "");
    const QList<QByteArray> lines = linesOf(patch(card, to));
    for (const char *kept : {"N:Berg;Anna;Maria;;", "ORG:Acme Ltd;Sales", "EMAIL;TYPE=INTERNET:anna@example.org",
                             "X-PHONE-RINGTONE:bells", "TEL;TYPE=HOME,VOICE:030 9"})
        EXPECT_TRUE(lines.contains(QByteArray(kept))) << kept;
}

INSTANTIATE_TEST_SUITE_P(Marks, CardWithByteOrderMark,
                         ::testing::Values(MarkCase{"Utf8", QStringConverter::Utf8},
                                           MarkCase{"Utf16LittleEndian", QStringConverter::Utf16LE},
                                           MarkCase{"Utf16BigEndian", QStringConverter::Utf16BE}),
                         [](const ::testing::TestParamInfo<MarkCase> &info) { return std::string(info.param.name); });

// Cards and edits on which patching once lost or moved a value.
struct ReadBackCase {
    const char *name;
    const char *properties; // between VERSION and END
    const char *version;
    const char *column;
    const char *value;
};

class PatchedCardReadsBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(PatchedCardReadsBack, AsTheFieldsMeant)
{
    const ReadBackCase &c = GetParam();
    const QByteArray card = QByteArray("BEGIN:VCARD\r\nVERSION:") + c.version + "\r\nN:Berg;Anna\r\nFN:Anna Berg\r\n"
        + c.properties + "END:VCARD\r\n";
    const ContactValues to = with(editable(card), c.column, c.value);
    EXPECT_EQ(PatchFault(card, to, true), "") << patch(card, to).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cards, PatchedCardReadsBack,
    ::testing::Values(
        // Version 2.1 has no escaped line break: a "\n" there is text.
        ReadBackCase{"NoteOfTwoLinesIn21", "TEL;HOME:030 1\r\n", "2.1", "notes", "First line\r\nSecond line"},
        ReadBackCase{"AddressOfTwoLinesIn21", "", "2.1", "address", "Main Street 1\r\n10115 Berlin"},
        // The second home number filled Home 2 only because Home 1 was taken.
        ReadBackCase{"FirstOfTwoHomeNumbersEmptied", "TEL;TYPE=HOME:030 1\r\nTEL;TYPE=HOME:030 2\r\n", "3.0", "home1", ""},
        ReadBackCase{"FirstOfTwoMobilesEmptied", "TEL;TYPE=CELL:0170 1\r\nTEL;TYPE=CELL:0170 2\r\n", "3.0", "home2", ""},
        ReadBackCase{"FirstOfTwoEmailsEmptied", "EMAIL:anna@example.org\r\nEMAIL:berg@example.org\r\n", "4.0", "email1", ""},
        // A soft line break that ends the card's last value, with END after it.
        ReadBackCase{"AddedAfterBrokenQuotedPrintable", "NOTE;ENCODING=QUOTED-PRINTABLE:Met in May=\r\n", "2.1",
                     "website", "https://anna.example.org"},
        ReadBackCase{"AddedAfterBrokenQuotedPrintableNumber", "TEL;HOME;ENCODING=QUOTED-PRINTABLE:030=\r\n", "2.1",
                     "email1", "anna@example.org"},
        // A line that starts with a blank after an empty line is a property of its own.
        ReadBackCase{"PropertyAfterEmptyLine", "TEL;TYPE=HOME:030 1\r\n\r\n ORG:Acme\r\n", "3.0", "home1", "030 2"},
        ReadBackCase{"TelUriNumber", "TEL;VALUE=uri;TYPE=home:tel:+49-30-1\r\n", "4.0", "home1", "+49-30-2"}),
    [](const ::testing::TestParamInfo<ReadBackCase> &info) { return std::string(info.param.name); });

// A change of letter case alone is a change: it is sent, not taken for the same value.
TEST(CardPatch, AChangeOfLetterCaseAloneIsPutIn)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:berg;anna;;;\r\nFN:anna berg\r\n"
                            "EMAIL;TYPE=INTERNET:anna@example.org\r\nNOTE:met in may\r\nEND:VCARD\r\n";
    ContactValues to = with(editable(card), "contactname", "Anna Berg");
    to = with(to, "email1", "Anna@Example.org");
    to = with(to, "notes", "Met in May");
    EXPECT_EQ(PatchFault(card, to, true), "");
    const QList<QByteArray> lines = linesOf(patch(card, to));
    for (const char *line : {"FN:Anna Berg", "N:Berg;Anna;;;", "EMAIL;TYPE=INTERNET:Anna@Example.org", "NOTE:Met in May"})
        EXPECT_TRUE(lines.contains(QByteArray(line))) << line;
}

// A field that cannot be emptied without another property of its kind moving into it: no
// card is made that loses that property or shows it in the wrong field.
TEST(CardPatch, ACardThatCannotTakeTheChangeWholeIsRefused)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\n"
                            "ADR;TYPE=HOME:;;Main Street 1;Berlin;;10115;\r\nADR;TYPE=WORK:;;Harbour 2;Hamburg;;20457;\r\n"
                            "URL:https://anna.example.org\r\nURL:https://berg.example.org\r\nEND:VCARD\r\n";
    for (const char *column : {"address", "website"}) {
        EXPECT_EQ(PatchCard(card, with(editable(card), column, "")), std::nullopt) << column;
        EXPECT_EQ(PatchFault(card, with(editable(card), column, "Elsewhere"), true), "") << column;
    }
}

} // namespace
