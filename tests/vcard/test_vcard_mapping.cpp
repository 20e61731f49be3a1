/*
 * Tests the mapping between a contact's twelve columns and vCard properties: writing one contact
 * as a 3.0 card, reading cards of versions 2.1, 3.0 and 4.0 back into columns, and round trips
 * through both. Written turns a contact into the bytes of its card. Imported wraps bare property
 * lines in a card envelope and maps the only card back to a contact. AllFields and FieldsOf fill
 * in all twelve columns on both sides of a comparison, so a failed expectation names the column
 * that differs. Tables of cases, some run as parameterised tests, drive the telephone, name, value
 * and UID checks.
 */
#include "tests/Fixtures.h"
#include "tests/VCardFiles.h"
#include "vcard/ContactCard.h"

#include <gtest/gtest.h>

namespace {

// The twelve compared columns; pkcontact is left out, because the key travels as the UID and is
// checked on its own.
const QStringList Fields = {"contactname", "address", "home1", "home2", "fax1", "biz1",
                            "biz2",        "fax2",    "website", "email1", "email2", "notes"};

QByteArray Written(const ContactValues &contact)
{
    // The contact is mapped to a card and then turned into bytes, as the export does.
    return WrittenCard(CardFromContact(contact));
}

CardContact Imported(const QByteArray &lines, const QByteArray &version = "3.0")
{
    // Each of the given lines must end in CR LF, since they are put between the VERSION line and
    // END:VCARD as they are; the version defaults to 3.0.
    return ContactFromCard(OnlyCard("BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + lines + "END:VCARD\r\n"));
}

// The twelve fields, empty ones included, so that a difference names its column.
QMap<QString, QString> AllFields(const ContactValues &values)
{
    // A column missing from values is filled in as an empty string, and a column outside Fields,
    // such as the key, is dropped.
    QMap<QString, QString> fields;
    for (const QString &column : Fields)
        fields.insert(column, values.value(column));
    return fields;
}

QMap<QString, QString> FieldsOf(std::initializer_list<std::pair<const char *, QString>> filled)
{
    ContactValues values;
    for (const auto &[column, value] : filled)
        values.insert(QString::fromLatin1(column), value);
    return AllFields(values);
}

} // namespace

TEST(ContactCard, AContactIsWrittenAsOneCardOfVersion30)
{
    const ContactValues contact = {
        {"pkcontact", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},
        {"contactname", QString::fromUtf8("Anna María Ruiz")},
        {"address", "12 Main St\r\nFlat 2, Back"},
        {"home1", "+1 555 0100"},
        {"home2", "+1 555 0101"},
        {"fax1", "+1 555 0102"},
        {"biz1", "+1 555 0103"},
        {"biz2", "+1 555 0104"},
        {"fax2", "+1 555 0105"},
        {"website", "http://example.com/a;b"},
        {"email1", "anna@example.com"},
        {"email2", "ruiz@example.com"},
        {"notes", "Line one\r\nLine two\\"},
    };
    // The one-word surname Ruiz goes first in N and the rest of the name is the given name; the
    // address's CR LF becomes \n and its comma is escaped; home2 is written as the mobile (CELL)
    // and biz2 as a second WORK,VOICE; the semicolon in the URL and the backslash in the note are
    // escaped.
    EXPECT_EQ(QString::fromUtf8(Written(contact)), QString::fromUtf8("BEGIN:VCARD\r\n"
                                                                    "VERSION:3.0\r\n"
                                                                    "FN:Anna María Ruiz\r\n"
                                                                    "N:Ruiz;Anna María;;;\r\n"
                                                                    "UID:urn:uuid:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9\r\n"
                                                                    "ADR:;;12 Main St\\nFlat 2\\, Back;;;;\r\n"
                                                                    "TEL;TYPE=HOME,VOICE:+1 555 0100\r\n"
                                                                    "TEL;TYPE=CELL:+1 555 0101\r\n"
                                                                    "TEL;TYPE=HOME,FAX:+1 555 0102\r\n"
                                                                    "TEL;TYPE=WORK,VOICE:+1 555 0103\r\n"
                                                                    "TEL;TYPE=WORK,VOICE:+1 555 0104\r\n"
                                                                    "TEL;TYPE=WORK,FAX:+1 555 0105\r\n"
                                                                    "URL:http://example.com/a\\;b\r\n"
                                                                    "EMAIL;TYPE=INTERNET:anna@example.com\r\n"
                                                                    "EMAIL;TYPE=INTERNET:ruiz@example.com\r\n"
                                                                    "NOTE:Line one\\nLine two\\\\\r\n"
                                                                    "END:VCARD\r\n"));
}

TEST(ContactCard, EmptyFieldsAreLeftOutAndAKeyThatIsNoGuidIsWrittenAsItIs)
{
    // A one-word name becomes the surname in N, with the other four parts empty.
    EXPECT_EQ(Written({{"pkcontact", "K1"}, {"contactname", "Cher"}}),
              QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cher\r\nN:Cher;;;;\r\nUID:K1\r\nEND:VCARD\r\n"));
}

// Pelmora -> file -> Pelmora gives every field back as it was, wherever the columns are
// filled or empty.
TEST(ContactCard, EveryFieldComesBackFromItsCard)
{
    // Holds the characters 3.0 escapes, a literal backslash-n, a tab, U+2028, a no-break space,
    // emoji, Hebrew, the U+202E direction override and the control character U+0001.
    const QString awkward = QString::fromUtf8("a;b,c\\d:e \\n \"q\" \t end ") + QChar(0x2028) + QChar(0x00A0)
        + QString::fromUtf8("😀 שלום ") + QChar(0x202E) + u'\x01';
    // The second value of each pair is set without the first (biz2 alone, email2 alone, fax2 with
    // home2), so the reader must not move a single value into the first column of its pair.
    const QList<ContactValues> contacts = {
        {{"contactname", "Only a name"}},
        {{"contactname", "Second work number"}, {"biz2", "222"}},
        {{"contactname", "Second e-mail"}, {"email2", "two@example.com"}},
        {{"contactname", "Work fax only"}, {"fax2", "9"}, {"home2", "8"}},
        {{"contactname", " spaced "}, {"address", "\r\n  first\r\n\r\nlast  \r\n"}, {"notes", QString::fromUtf8("é").repeated(200)}},
        {{"contactname", awkward}, {"address", awkward}, {"home1", awkward}, {"home2", awkward}, {"fax1", awkward},
         {"biz1", awkward}, {"biz2", awkward}, {"fax2", awkward}, {"website", awkward}, {"email1", awkward},
         {"email2", awkward}, {"notes", awkward + "\r\nOrganisation: not parsed back"}},
    };
    for (const ContactValues &contact : contacts) {
        const CardContact back = ContactFromCard(OnlyCard(Written(contact)));
        EXPECT_EQ(AllFields(back.fields), AllFields(contact));
        // A name written on the way out has to mark the card as named on the way back.
        EXPECT_TRUE(back.named);
    }
}

struct TelephoneCase {
    const char *what;
    QByteArray lines;
    QMap<QString, QString> fields;
};

// gtest calls this to name a parameter in its output, so a failure shows the case's description
// rather than a dump of the struct.
void PrintTo(const TelephoneCase &value, std::ostream *out)
{
    *out << value.what;
}

class Telephones : public ::testing::TestWithParam<TelephoneCase> {};

// In the second case the untyped 1 takes home1, VOICE 2 takes home2, WORK 3 takes biz1 and PAGER 4
// takes biz2; the untyped 5 finds no free column and goes to the note as "Telephone: 5".
const TelephoneCase TelephoneCases[] = {
    {"each type to its column",
     "TEL;TYPE=WORK,FAX:6\r\nTEL;TYPE=WORK:4\r\nTEL;TYPE=WORK,VOICE:5\r\nTEL;TYPE=HOME,FAX:3\r\nTEL;TYPE=CELL:2\r\nTEL;TYPE=HOME:1\r\n",
     FieldsOf({{"home1", "1"}, {"home2", "2"}, {"fax1", "3"}, {"biz1", "4"}, {"biz2", "5"}, {"fax2", "6"}})},
    {"untyped numbers fill what the typed ones leave",
     "TEL:1\r\nTEL;TYPE=VOICE:2\r\nTEL;TYPE=WORK:3\r\nTEL;TYPE=PAGER:4\r\nTEL:5\r\n",
     FieldsOf({{"home1", "1"}, {"home2", "2"}, {"biz1", "3"}, {"biz2", "4"}, {"notes", "Telephone: 5"}})},
    {"a second home number takes a free column",
     "TEL;TYPE=HOME:1\r\nTEL;TYPE=HOME:2\r\n", FieldsOf({{"home1", "1"}, {"home2", "2"}})},
    {"faxes fill only fax columns",
     "TEL;TYPE=FAX:1\r\nTEL;TYPE=FAX:2\r\nTEL;TYPE=FAX,HOME:3\r\n",
     FieldsOf({{"fax1", "1"}, {"fax2", "2"}, {"notes", "Telephone (fax, home): 3"}})},
    {"a work mobile is the mobile", "TEL;TYPE=WORK,CELL:1\r\n", FieldsOf({{"home2", "1"}})},
    {"4.0 types and tel: URIs",
     "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-0100\r\nTEL;VALUE=uri;TYPE=cell:TEL:+1-555-0101;ext=7\r\n",
     FieldsOf({{"home1", "+1-555-0100"}, {"home2", "+1-555-0101;ext=7"}})},
    {"the column a number was written from",
     "TEL;TYPE=WORK,VOICE;X-PELMORA-FIELD=biz2:2\r\nTEL;TYPE=WORK:1\r\n", FieldsOf({{"biz1", "1"}, {"biz2", "2"}})},
    {"an empty number is nothing", "TEL;TYPE=HOME:\r\nTEL;TYPE=HOME:1\r\n", FieldsOf({{"home1", "1"}})},
};

INSTANTIATE_TEST_SUITE_P(Types, Telephones, ::testing::ValuesIn(TelephoneCases));

TEST_P(Telephones, GoToTheColumnsOfTheirTypes)
{
    // FN:Ann makes the card named; the name is then blanked, so that the cases need not list it.
    QMap<QString, QString> fields = AllFields(Imported("FN:Ann\r\n" + GetParam().lines).fields);
    fields.insert("contactname", QString());
    EXPECT_EQ(fields, GetParam().fields);
}

// FN as written, unless it is blank where N names the person; a card with either is a
// contact, even when its name is blank or empty, since such names are written too.
TEST(ContactCard, TheNameIsFnOrElseBuiltFromN)
{
    const struct {
        QByteArray lines;
        QString name;
        bool named;
    } cases[] = {
        {"N:Smith;John;;;\r\nFN:Johnny Smith\r\n", "Johnny Smith", true},
        {"FN:\r\nN:Smith;John;Paul,Peter;Dr.;Jr.\r\n", "Dr. John Paul,Peter Smith Jr.", true},
        {"FN: \t\r\nN:Smith;John;;;\r\n", "John Smith", true},
        {"FN:\r\nFN:Bob\r\n", "Bob", true},
        {"N:;;;;\r\nN:Second;Given;;;\r\n", "Given Second", true},
        {"N:Chen;;;;\r\n", "Chen", true},
        {"FN: \t \r\nEMAIL:a@example.com\r\n", " \t ", true},
        {"FN:\r\nN:;;;;\r\n", "", true},
        {"N:;;;;\r\n", "", true},
        {"EMAIL:a@example.com\r\n", "", false},
    };
    for (const auto &[lines, name, named] : cases) {
        const CardContact contact = Imported(lines);
        EXPECT_EQ(contact.fields.value("contactname"), name) << lines.toStdString();
        EXPECT_EQ(contact.named, named) << lines.toStdString();
    }
}

// Names that are only blanks beyond ASCII, or empty, are written and must come back as they
// were: the round trip once lost them.
TEST(ContactCard, ANameOfBlanksComesBackAsItWas)
{
    // Beyond the space and tab these are the no-break space, the ideographic space, the line and
    // paragraph separators, NEL and U+FEFF, alone and in front of a name.
    const QString names[] = {QString(), QStringLiteral(" "), QString(QChar(0x00A0)), QString(QChar(0x3000)),
                             QString(QChar(0x2028)), QString(QChar(0x2029)), QString(QChar(0x0085)),
                             QString(QChar(0xFEFF)), QString(QChar(0xFEFF)) + QStringLiteral("Ann"),
                             QStringLiteral(" \t ") + QChar(0x00A0)};
    for (const QString &name : names) {
        const CardContact back = ContactFromCard(OnlyCard(Written({{"pkcontact", "K1"}, {"contactname", name}})));
        EXPECT_TRUE(back.named) << name.toStdString();
        EXPECT_EQ(back.fields.value("contactname"), name) << name.toStdString();
    }
}

TEST(ContactCard, ValuesComeBackExactlyWhateverTheyLookLike)
{
    const struct {
        const char *what;
        QByteArray lines;
        QByteArray version;
        QMap<QString, QString> fields;
    } cases[] = {
        {"a number written with tel: as its text", "FN:A\r\nTEL;TYPE=HOME:tel:+1 555\r\n", "3.0", FieldsOf({{"home1", "tel:+1 555"}})},
        {"a number that is a tel: URI", "FN:A\r\nTEL;VALUE=uri;TYPE=home:tel:+1-555\r\n", "4.0", FieldsOf({{"home1", "+1-555"}})},
        {"a 2.1 note of only a semicolon", "FN:A\r\nNOTE:;\r\n", "2.1", FieldsOf({{"notes", ";"}})},
        {"a 2.1 web site with semicolons", "FN:A\r\nURL:http://x/;a;\r\n", "2.1", FieldsOf({{"website", "http://x/;a;"}})},
        {"a 3.0 note of an escaped semicolon", "FN:A\r\nNOTE:\\;\r\n", "3.0", FieldsOf({{"notes", ";"}})},
        {"an organisation of empty parts", "FN:A\r\nORG:;\r\n", "3.0", FieldsOf({})},
        {"a leading U+FEFF", "FN:A\r\nNOTE:\xEF\xBB\xBF" "x\r\n", "3.0", FieldsOf({{"notes", QString(QChar(0xFEFF)) + "x"}})},
    };
    for (const auto &[what, lines, version, fields] : cases) {
        QMap<QString, QString> imported = AllFields(Imported(lines, version).fields);
        imported.insert("contactname", QString());
        EXPECT_EQ(imported, fields) << what;
    }
}

// However many types a property carries, its labelled line carries a short kind; the card's
// own limits bound the rest.
TEST(ContactCard, ALabelledLineCarriesAShortKind)
{
    QByteArray types;
    // Builds 99 types, type0 to type98, each followed by a comma, and x comes last.
    for (int i = 0; i < 99; ++i)
        types += "type" + QByteArray::number(i) + ',';
    // The four untyped numbers take the free columns, so the fifth one, 6, goes to the note with
    // its types as the label.
    const QString notes = Imported("FN:A\r\nTEL:1\r\nTEL:2\r\nTEL:3\r\nTEL:4\r\nTEL;TYPE=" + types + "x:6\r\n")
                              .fields.value("notes");
    // The types are joined with ", " and cut after 60 characters, eight times "typeN, " plus
    // "type", with an ellipsis after them.
    const QString kind = QStringLiteral("type0, type1, type2, type3, type4, type5, type6, type7, type") + QChar(0x2026);
    EXPECT_EQ(notes, QStringLiteral("Telephone (") + kind + QStringLiteral("): 6"));
}

TEST(ContactCard, AUidNamesTheKeyFormsOfItsGuid)
{
    const struct {
        QString uid;
        QStringList keys;
    } cases[] = {
        {"urn:uuid:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9",
         {"urn:uuid:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",
          "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9",
          "{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"}},
        {"URN:UUID:{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}",
         {"URN:UUID:{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",
          "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9",
          "{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"}},
        {"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",
         {"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}",
          "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", "{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"}},
        {"K2", {"K2"}},
        {"urn:uuid:not-a-guid", {"urn:uuid:not-a-guid"}},
    };
    for (const auto &[uid, keys] : cases)
        EXPECT_EQ(ContactKeysOfUid(uid), keys) << uid.toStdString();
    // Of two UIDs the first one wins.
    EXPECT_EQ(Imported("UID:abc\r\nFN:A\r\nUID:def\r\n").uid, QStringLiteral("abc"));
}

TEST(ContactCard, WhatHasNoColumnIsKeptAsLabelledLinesAfterTheNote)
{
    const CardContact contact = Imported("PRODID:-//Phone//EN\r\n"
                                         "UID:abc\r\n"
                                         "REV:2024-01-01T00:00:00Z\r\n"
                                         "FN:Ann Lee\r\n"
                                         "N:Lee;Ann;;;\r\n"
                                         "ORG:Acme;Sales\r\n"
                                         "TITLE:Head\\, Sales\r\n"
                                         "BDAY:1990-02-03\r\n"
                                         "ADR;TYPE=HOME:;;1 High St;Town;;AB1 2CD;UK\r\n"
                                         "ADR;TYPE=WORK:PO 9;;2 Low St;City;;;\r\n"
                                         "URL:http://one.example\r\n"
                                         "URL:http://two.example\r\n"
                                         "EMAIL:a@example.com\r\nEMAIL:b@example.com\r\n"
                                         "item1.EMAIL:c@example.com\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n"
                                         "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n"
                                         "X-SKYPE;TYPE=HOME:ann.lee\r\n"
                                         "NOTE:My note\\nsecond line\r\n"
                                         "NOTE:Another\r\n"
                                         "FN:Ann Lee-Smith\r\n");
    // The address comes from the HOME ADR, with its empty parts skipped and the rest joined by CR
    // LF; the NOTEs come first in the note, then one labelled line for each property without a
    // column, and the second FN becomes "Name:". PRODID, UID, REV and N add nothing to the note.
    EXPECT_EQ(AllFields(contact.fields),
              FieldsOf({{"contactname", "Ann Lee"},
                        {"address", "1 High St\r\nTown\r\nAB1 2CD\r\nUK"},
                        {"website", "http://one.example"},
                        {"email1", "a@example.com"},
                        {"email2", "b@example.com"},
                        {"notes", "My note\r\nsecond line\r\n"
                                  "Another\r\n"
                                  "Organisation: Acme, Sales\r\n"
                                  "Title: Head, Sales\r\n"
                                  "Birthday: 1990-02-03\r\n"
                                  "Address (work): PO 9, 2 Low St, City\r\n"
                                  "Web site: http://two.example\r\n"
                                  "E-mail (Other): c@example.com\r\n"
                                  "X-SKYPE (home): ann.lee\r\n"
                                  "Name: Ann Lee-Smith"}}));
    // The one PHOTO is counted as left out and is not copied into the note.
    EXPECT_EQ(contact.binaryLeftOut, 1);
}

TEST(ContactCard, LineBreaksOfEveryKindBecomeCrLf)
{
    // The quoted-printable note decodes to a LF b CR c CR LF d, and each of the three kinds of
    // break becomes CR LF.
    const CardContact contact = Imported("FN:Ann\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=0Ab=0Dc=0D=0Ad\r\nADR:;;x\\ny;;;;\r\n", "2.1");
    EXPECT_EQ(contact.fields.value("notes"), QStringLiteral("a\r\nb\r\nc\r\nd"));
    // In 2.1, \n is not an escape, so it stays a backslash and an n; in 3.0 the same line gives a
    // line break.
    EXPECT_EQ(contact.fields.value("address"), QStringLiteral("x\\ny"));
    EXPECT_EQ(Imported("FN:Ann\r\nADR:;;x\\ny;;;;\r\n").fields.value("address"), QStringLiteral("x\r\ny"));
}
