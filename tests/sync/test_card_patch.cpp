// A card another device wrote goes back with only the changed fields put in.
#include "sync/SyncPlan.h"
#include "tests/sync/SyncTesting.h"
#include "vcard/CardPatch.h"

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
