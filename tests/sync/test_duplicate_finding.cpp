// Which contacts are grouped as one person, and the one contact a merge makes of them.
#include "sync/CardCarry.h"
#include "sync/DuplicateFinder.h"
#include "sync/DuplicateMerge.h"
#include "vcard/CardColumns.h"

#include <gtest/gtest.h>

namespace {

// One contact as DuplicateFinder::Add takes it: a name, its e-mail addresses and its numbers.
struct Person {
    const char *name;
    QStringList emails;
    QStringList numbers;
};

// The expected groups are listed in the order Groups() returns them. Members are indexes into
// contacts, and reasons[i] holds group i's reason flags ORed together.
struct GroupingCase {
    const char *what;
    std::vector<Person> contacts;
    std::vector<std::vector<int>> groups; // each group's members
    std::vector<unsigned> reasons;        // each group's reasons
};

// Adds the contacts in order, so member index i always means contacts[i].
std::vector<DuplicateIndexes> grouped(const std::vector<Person> &contacts)
{
    DuplicateFinder finder;
    for (const Person &person : contacts)
        finder.Add(QString::fromUtf8(person.name), person.emails, person.numbers);
    return finder.Groups();
}

TEST(DuplicateFinding, GroupsWhatIsOnePersonAndNothingElse)
{
    // In "numbers in every spelling", this number, "020 7946 0958", "00442079460958" and "(020)
    // 7946-0958" all count as one number. "+33 1 7946 0958" has another country code and stays
    // alone.
    const QString uk = QStringLiteral("+44 20 7946 0958");
    const std::vector<GroupingCase> cases = {
        {"order, case, blanks and punctuation", {{"Smith, John", {}, {}}, {"john  SMITH", {}, {}}, {"John Smyth", {}, {}}},
         {{0, 1}}, {SameName}},
        {"accents and ß", {{"Jöhn Smith", {}, {}}, {"John Smith", {}, {}}, {"Straße Ann", {}, {}}, {"ann strasse", {}, {}}},
         {{0, 1}, {2, 3}}, {SameName, SameName}},
        {"CJK names, with and without a blank", {{"王小明", {}, {}}, {"王 小明", {}, {}}, {"王小红", {}, {}}},
         {{0, 1}}, {SameName}},
        {"a longer name is another name", {{"Ann Lee", {}, {}}, {"Anne Lee", {}, {}}, {"Lee Ann", {}, {}}},
         {{0, 2}}, {SameName}},
        {"blank names are no name", {{"", {}, {}}, {"  ", {}, {}}, {"--", {}, {}}}, {}, {}},
        {"e-mail: the domain's case aside, not the mailbox's",
         {{"A", {"ann@Example.ORG"}, {}}, {"B", {"", "ann@example.org "}, {}}, {"C", {"ANN@example.org"}, {}}},
         {{0, 1}}, {SameEmail}},
        {"numbers in every spelling",
         {{"A", {}, {uk}}, {"B", {}, {"020 7946 0958"}}, {"C", {}, {"00442079460958"}}, {"D", {}, {"(020) 7946-0958"}},
          {"E", {}, {"+33 1 7946 0958"}}},
         {{0, 1, 2, 3}}, {SameNumber}},
        {"short numbers are too common to tell", {{"A", {}, {"112"}}, {"B", {}, {"112"}}, {"C", {}, {"12 34 56"}}, {"D", {}, {"123456"}}},
         {}, {}},
        {"a chain of reasons makes one group",
         {{"Ann Lee", {"ann@a.org"}, {}}, {"A. Lee", {"ann@a.org"}, {"030 1234567"}}, {"Lee", {}, {"+49 30 1234567"}},
          {"Bob", {}, {}}},
         {{0, 1, 2}}, {SameEmail | SameNumber}},
        {"two people at one switchboard: a number alone",
         {{"Ann Lee", {}, {"+1 212 555 0100"}}, {"Bob Stone", {}, {"212-555-0100"}}}, {{0, 1}}, {SameNumber}},
        {"all reasons at once", {{"Ann Lee", {"a@b.c"}, {"0301234567"}}, {"lee ann", {"a@B.C"}, {"301234567"}}},
         {{0, 1}}, {SameName | SameEmail | SameNumber}},
    };
    for (const GroupingCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DuplicateIndexes> groups = grouped(c.contacts);
        // Asserting the count first stops the case before groups[i] or c.groups[i] could be
        // indexed out of range.
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].members, c.groups[i]);
            EXPECT_EQ(groups[i].reasons, c.reasons[i]);
        }
    }
}

// Builds a FieldTexts where only the listed fields are set, each at the index CardColumns::At
// gives it. All other fields keep their default empty text.
FieldTexts fields(std::initializer_list<std::pair<const ContactField *, const char *>> values)
{
    FieldTexts texts;
    for (const auto &[field, value] : values)
        texts[size_t(CardColumns::At(*field))] = QString::fromUtf8(value);
    return texts;
}

struct MergeCase {
    const char *what;
    std::vector<FieldTexts> contacts;
    FieldTexts merged;
};

TEST(DuplicateMerging, KeepsEveryValueOnce)
{
    const std::vector<MergeCase> cases = {
        {"a second e-mail address goes into EMail 2",
         {fields({{&NameField, "Ann"}, {&Email1Field, "a@x.org"}}), fields({{&NameField, "Ann"}, {&Email1Field, "ann@y.org"}})},
         fields({{&NameField, "Ann"}, {&Email1Field, "a@x.org"}, {&Email2Field, "ann@y.org"}})},
        {"numbers into the free field of their own kind, another spelling of one number once",
         {fields({{&Home1Field, "030 111111"}, {&Biz1Field, "030 222222"}, {&Biz2Field, "030 333333"}}),
          fields({{&Home1Field, "+49 30 4444444"}, {&Biz1Field, "030-222222"}, {&Fax1Field, "030 555555"}})},
         fields({{&Home1Field, "030 111111"}, {&Home2Field, "+49 30 4444444"}, {&Biz1Field, "030 222222"},
                 {&Biz2Field, "030 333333"}, {&Fax1Field, "030 555555"}})},
        {"full fields: the rest as labelled lines of the notes, after the notes of all",
         {fields({{&NameField, "Ann Lee"}, {&Email1Field, "a@x"}, {&Email2Field, "b@x"}, {&NotesField, "met 2019"}}),
          fields({{&NameField, "Lee, Ann"}, {&Email1Field, "c@x"}, {&WebsiteField, "http://a.example"},
                  {&NotesField, "met 2019\r\nlikes tea"}}),
          fields({{&Email1Field, "b@x"}, {&AddressField, "1 Road\r\nTown"}, {&WebsiteField, "http://b.example"}})},
         fields({{&NameField, "Ann Lee"},
                 {&AddressField, "1 Road\r\nTown"},
                 {&Email1Field, "a@x"},
                 {&Email2Field, "b@x"},
                 {&WebsiteField, "http://a.example"},
                 {&NotesField, "met 2019\r\nlikes tea\r\nName on the merged contact: Lee, Ann\r\n"
                               "Web site on the merged contact: http://b.example\r\nEMail on the merged contact: c@x"}})},
        {"a second merge repeats no line",
         {fields({{&Email1Field, "a@x"}, {&Email2Field, "b@x"}, {&NotesField, "EMail on the merged contact: c@x"}}),
          fields({{&Email1Field, "c@x"}, {&NotesField, "EMail on the merged contact: c@x"}})},
         fields({{&Email1Field, "a@x"}, {&Email2Field, "b@x"}, {&NotesField, "EMail on the merged contact: c@x"}})},
        {"an empty first value takes the next one",
         {fields({{&NameField, "Ann"}}), fields({{&NameField, "Ann"}, {&AddressField, "1 Road"}})},
         fields({{&NameField, "Ann"}, {&AddressField, "1 Road"}})},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Every field is compared, including those the case leaves empty, and the column name is
        // printed on a mismatch.
        const FieldTexts merged = MergeFieldTexts(c.contacts);
        for (int field = 0; field < CardColumns::FieldCount; ++field)
            EXPECT_EQ(merged[size_t(field)], c.merged[size_t(field)]) << ContactFields[field].column;
    }
}

// Choosing index 1 for the name and Home1 keeps the second contact's values there. The first
// contact's values become labelled lines in the notes, and Home2, which nobody disputes, stays as
// it was.
TEST(DuplicateMerging, ThePersonsChoiceKeepsTheFieldAndTheFirstValueGoesOn)
{
    FieldChoices choices = FirstValues();
    choices[size_t(CardColumns::At(NameField))] = 1;
    choices[size_t(CardColumns::At(Home1Field))] = 1;
    const FieldTexts merged = MergeFieldTexts(
        {fields({{&NameField, "J Smith"}, {&Home1Field, "111 1111"}, {&Home2Field, "222 2222"}}),
         fields({{&NameField, "John Smith"}, {&Home1Field, "333 3333"}})},
        choices);
    EXPECT_EQ(merged[size_t(CardColumns::At(NameField))], QStringLiteral("John Smith"));
    EXPECT_EQ(merged[size_t(CardColumns::At(Home1Field))], QStringLiteral("333 3333"));
    EXPECT_EQ(merged[size_t(CardColumns::At(Home2Field))], QStringLiteral("222 2222"));
    EXPECT_EQ(merged[size_t(CardColumns::At(NotesField))],
              QStringLiteral("Name on the merged contact: J Smith\r\nHome on the merged contact: 111 1111"));
}

// The kept card keeps its own photo. The other photo is not carried and is reported in leftOut,
// whichever way round the call is made. The grouped X-ABLABEL is not carried, while X-A:1 is
// carried and written with CR LF before END. Carrying a card into itself leaves nothing out.
TEST(CardCarrying, APhotoGoesOnlyWhereThereIsNoneAndASecondOneIsTold)
{
    const QByteArray kept = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nPHOTO;VALUE=uri:http://a.example/1.jpg\r\nEND:VCARD\r\n";
    const QByteArray other = "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nPHOTO;VALUE=uri:http://a.example/2.jpg\n"
                             "item1.X-ABLABEL:school\nX-A:1\nEND:VCARD\n";
    const CarriedCard carried = CarryInto(kept, other);
    EXPECT_EQ(carried.card, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nPHOTO;VALUE=uri:http://a.example/1.jpg\r\n"
                            "X-A:1\r\nEND:VCARD\r\n");
    EXPECT_EQ(carried.leftOut, QStringList{QStringLiteral("a second photo")});
    EXPECT_EQ(CarryInto(other, kept).leftOut, QStringList{QStringLiteral("a second photo")});
    EXPECT_TRUE(CarryInto(kept, kept).leftOut.isEmpty());
}

} // namespace
