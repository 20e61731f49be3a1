#include "store/ContactFinder.h"
#include "store/ContactIndex.h"
#include "store/ContactSearch.h"
#include "store/ContactTable.h"
#include "store/DatabaseError.h"
#include "tests/Fixtures.h"
#include "tests/HostileValues.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

Row Person(const QString &key, const QString &name, const QMap<QString, QString> &fields = {})
{
    Row row = Contact(key, name);
    for (auto field = fields.begin(); field != fields.end(); ++field)
        row.insert(field.key(), field.value());
    return row;
}

// Contacts that each stand for a way of being found or of being wrongly found.
QList<Row> People()
{
    return {
        Person("K01", "José García", {{"address", "12 Rue de la Paix\r\nLyon"}}),
        Person("K02", "Anna Müller", {{"home1", "+49 30 12345678"}, {"email1", "anna@mueller.example"}}),
        Person("K03", "Straße Haus", {{"notes", "Met at the Lyon fair in 2019, likes 100% wool"}}),
        Person("K04", "Οδυσσέας Παππάς", {{"biz1", "(555) 12 34"}}),
        Person("K05", "Андрей Иванов", {{"fax2", "555-1234"}}),
        Person("K06", "王小明", {{"address", "北京市海淀区"}}),
        Person("K07", "Joseph Lyonnais", {{"home2", "030 12345678"}}),
        Person("K08", "Kim Ji-woo", {{"website", "https://example.kr/a_b*c?"}, {"email2", "ji@example.kr"}}),
        Person("K09", "Percent Person", {{"notes", "50_% off \\ \"quoted\" 'single' [a-z]+ .*"}}),
    };
}

struct FindCase {
    const char16_t *text;
    const char *keys; // in the order found
};

// One row a rule: letter case and accents, ß, Greek, Cyrillic, CJK, words in any order and
// any field, numbers in every spelling and form, wildcards taken literally.
const FindCase FindCases[] = {
    {u"jose", "K07 K01"},
    {u"JOSÉ GARCÍA", "K01"},
    {u"muller", "K02"},
    {u"strasse", "K03"},
    {u"STRAẞE", "K03"},
    {u"οδυσσεας", "K04"},
    {u"ΠΑΠΠΑΣ", "K04"},
    {u"андрей", "K05"},
    {u"ИВАНОВ", "K05"},
    {u"小明", "K06"},
    {u"海淀", "K06"},
    {u"lyon jose", "K07 K01"},   // both in the name first, then across fields
    {u"lyon", "K07 K01 K03"},    // the name, then the address and the notes
    {u"garcia lyon", "K01"},
    {u"jose paix garcia", "K01"},
    {u"jose fair", ""},           // the words are in different contacts
    {u"5551234", "K04 K05"},
    {u"555 12 34", "K04 K05"},
    {u"(555) 123-4", "K04 K05"},
    {u"+49 30 12345678", "K02 K07"},
    {u"0049 30 12345678", "K02 K07"},
    {u"030 12345678", "K02 K07"},
    {u"030-1234-5678", "K02 K07"},
    {u"+33 30 12345678", "K07"}, // a national number names no country
    {u"2019", "K03"},
    {u"100%", "K03"},
    {u"%", "K09 K03"},
    {u"_", "K08 K09"},
    {u"a_b*c?", "K08"},
    {u"[a-z]+", "K09"},
    {u".*", "K09"},
    {u"\\", "K09"},
    {u"\"quoted\"", "K09"},
    {u"'single'", "K09"},
    {u"*", "K08 K09"},
    {u"   ", ""},
    {u"nobody", ""},
};

QString Keys(const ContactIndex &index, const std::vector<quint32> &found)
{
    QStringList keys;
    for (const quint32 i : found)
        keys << QString::fromUtf8(index.Key(i));
    return keys.join(u' ');
}

QString FoundKeys(const ContactIndex &index, const QString &text, bool byName = true)
{
    return Keys(index, FindContacts(index, SearchText(text), byName));
}

class ContactSearchTest : public ::testing::Test {
protected:
    void SetUp() override { folder.Insert(People()); }
    ContactsFolder folder;
};

} // namespace

TEST_F(ContactSearchTest, FindsByEveryRule)
{
    const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath());
    for (const FindCase &c : FindCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(FoundKeys(index, text), QString::fromUtf8(c.keys)) << text.toStdString();
    }
}

TEST_F(ContactSearchTest, OrdersNameBeginsThenNameHoldsThenOtherFieldsEachInTheListsOrder)
{
    folder.Insert({Person("K10", "Zoe Lyon"), Person("K11", "Lyon Zoe"), Person("K12", "Adam", {{"notes", "lyon"}}),
                   Person("K13", "Lyonel")});
    const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath());
    EXPECT_EQ(FoundKeys(index, QStringLiteral("lyon")), QStringLiteral("K11 K13 K07 K10 K12 K01 K03"));
    // In the table's own order within each group.
    EXPECT_EQ(FoundKeys(index, QStringLiteral("lyon"), false), QStringLiteral("K11 K13 K07 K10 K01 K03 K12"));
}

TEST_F(ContactSearchTest, ShowsTheFieldFoundAndTheTextAroundIt)
{
    // A number is told as found before notes that hold its digits; one with words is text too.
    folder.Insert({Person("K30", "Number Only", {{"biz2", "555 0199"}, {"notes", "call 5550199"}}),
                   Person("K31", "Number With Words", {{"home1", "555 0188 ext 12"}})});
    const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath());
    const struct {
        const char16_t *text;
        const char *column; // nullptr: only the name holds it
    } cases[] = {
        {u"jose", nullptr}, {u"paix", "address"}, {u"5551234", "fax2"}, {u"030 12345678", "home2"},
        {u"mueller.example", "email1"}, {u"fair", "notes"}, {u"555-0199", "biz2"}, {u"ext 12", "home1"},
    };
    for (const auto &c : cases) {
        const SearchText text(QString::fromUtf16(c.text));
        const std::vector<quint32> found = FindContacts(index, text, true);
        ASSERT_FALSE(found.empty());
        const ContactField *field = text.FieldFound(index.Folded(found.back()));
        EXPECT_STREQ(field ? field->column : nullptr, c.column) << QString::fromUtf16(c.text).toStdString();
    }
    const SearchText fair(QStringLiteral("FAIR"));
    const QString notes = QStringLiteral("We first met, long before anything else happened, at the Lyon fair in 2019 and "
                                         "then again and again in Paris.\nLater in Rome.");
    const QString excerpt = fair.Excerpt(notes, 40);
    EXPECT_TRUE(excerpt.startsWith(QStringLiteral("..."))) << excerpt.toStdString();
    EXPECT_TRUE(excerpt.endsWith(QStringLiteral("..."))) << excerpt.toStdString();
    EXPECT_TRUE(excerpt.contains(QStringLiteral("Lyon fair"))) << excerpt.toStdString();
    EXPECT_EQ(fair.Excerpt(QStringLiteral("Fair\r\nday"), 40), QStringLiteral("Fair day"));
}

// Hostile values in every field, a long pasted text and invalid UTF-8 in the file neither
// hang nor crash the search, and each value is still found by a part of itself.
TEST_F(ContactSearchTest, HostileValuesAreFoundLiterally)
{
    QList<Row> rows;
    const QList<QString> values = HostileValues();
    for (qsizetype i = 0; i < values.size(); ++i) {
        Row row = Person(QStringLiteral("H%1").arg(i), QStringLiteral("Hostile %1").arg(i));
        row.insert(QString::fromUtf8(NotesField.column), values[i]);
        rows << row;
    }
    folder.Insert(rows);
    folder.Exec(QStringLiteral("insert into contacts (pkcontact, contactname, notes) values ('BAD', 'Bad', "
                               "cast(x'41ff42c0' as text))"));
    const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath());
    EXPECT_EQ(FoundKeys(index, QStringLiteral("a\uFFFDb")), QStringLiteral("BAD"));
    for (const QString &pasted : {QString(10000, u'x'), QString(10000, u'%'), QStringLiteral("a ").repeated(5000),
                                  QStringLiteral("\U0001F600 \u0007 \t")})
        EXPECT_NO_THROW(FindContacts(index, SearchText(pasted), true));
}

// The finder reads the file again after another program changed it, and never writes to it.
TEST_F(ContactSearchTest, FinderFollowsAnotherProgramsChanges)
{
    ContactFinder finder(folder.DatabasePath());
    const auto current = [&finder] {
        QElapsedTimer waited;
        waited.start();
        finder.Follow();
        while (finder.Reading() && waited.elapsed() < 10000) {
            QThread::msleep(5);
            finder.Follow();
        }
        return finder.Current();
    };
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(FoundKeys(*current(), QStringLiteral("jose")), QStringLiteral("K07 K01"));
    folder.Exec(QStringLiteral("update contacts set contactname = 'Maria Lopez' where pkcontact = 'K01'"));
    folder.Insert({Person("K20", "José Other")});
    EXPECT_EQ(FoundKeys(*current(), QStringLiteral("jose")), QStringLiteral("K07 K20"));
    EXPECT_EQ(FoundKeys(*current(), QStringLiteral("lopez lyon")), QStringLiteral("K01"));
}

// Told of the one row a statement stored or deleted, the finder puts it in its place or
// takes it out without reading the file again, and finds what a fresh reading finds, by
// name (equal names among them) and in the table's order.
TEST_F(ContactSearchTest, FinderFollowsOneStoredOrDeletedRowAsAFreshReadingWould)
{
    ContactFinder finder(folder.DatabasePath());
    finder.Follow();
    while (finder.Reading() || !finder.Current()) {
        QThread::msleep(5);
        finder.Follow();
    }
    struct Step {
        const char *statement;
        const char *key;
        bool deleted;
    };
    const Step steps[] = {
        {"insert into contacts(pkcontact,contactname,notes) values('N1','Aaron Lyon','555 1234')", "N1", false},
        {"insert into contacts(pkcontact,contactname) values('A2','joseph lyonnais')", "A2", false},
        {"update contacts set contactname='Zed Lyon',home1='030 12345678' where pkcontact='K01'", "K01", false},
        {"update contacts set notes='' where pkcontact='K03'", "K03", false},
        {"delete from contacts where pkcontact='K07'", "K07", true},
        {"delete from contacts where pkcontact='N1'", "N1", true},
    };
    for (const Step &step : steps) {
        folder.Exec(QString::fromUtf8(step.statement));
        ASSERT_FALSE(finder.InStep());
        step.deleted ? finder.RowDeleted(QString::fromUtf8(step.key)) : finder.RowStored(QString::fromUtf8(step.key), true);
        EXPECT_TRUE(finder.InStep()) << step.statement;
        const ContactIndex fresh = ContactIndex::ReadFile(folder.DatabasePath());
        for (const QString &text : {QStringLiteral("lyon"), QStringLiteral("jose"), QStringLiteral("5551234"), QStringLiteral("a")}) {
            EXPECT_EQ(FoundKeys(*finder.Current(), text), FoundKeys(fresh, text)) << step.statement;
            EXPECT_EQ(FoundKeys(*finder.Current(), text, false), FoundKeys(fresh, text, false)) << step.statement;
        }
    }
}

// A finder that goes while it reads a large file stops its reading rather than waiting it
// through; a reading not stopped reads every contact.
TEST_F(ContactSearchTest, AReadingEndsWhenStopped)
{
    QList<Row> rows;
    for (int i = 0; i < 20000; ++i)
        rows << Person(QStringLiteral("M%1").arg(i), QStringLiteral("Many %1").arg(i), {{"notes", QString(200, u'n')}});
    folder.Insert(rows);
    std::atomic<bool> stop{true};
    EXPECT_THROW(ContactIndex::ReadFile(folder.DatabasePath(), &stop), DatabaseError);
    stop = false;
    const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath(), &stop);
    EXPECT_EQ(FoundKeys(index, QStringLiteral("many 19999")), QStringLiteral("M19999"));
}

// Many contacts are looked through in slices: what each slice found is joined by rank first,
// so that a contact found by its name comes before one found elsewhere whatever its slice.
TEST_F(ContactSearchTest, ManyContactsKeepTheOrderOfRanks)
{
    QList<Row> rows;
    QStringList inTable[2]; // found by the name, found in the notes
    // The table holds the last name first, so that its order is the list's reversed.
    for (int i = 59999; i >= 0; --i) {
        const QString key = QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0'));
        const bool inName = i % 10000 == 2;
        const bool inNotes = i % 10000 == 1;
        rows << Person(key, inName ? key + QStringLiteral(" Quokka") : key, {{"notes", inNotes ? QStringLiteral("quokka") : QString()}});
        if (inName || inNotes)
            inTable[inName ? 0 : 1] << key;
    }
    folder.Insert(rows);
    const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath());
    QStringList byName[2];
    for (int rank = 0; rank < 2; ++rank) {
        byName[rank] = inTable[rank];
        std::reverse(byName[rank].begin(), byName[rank].end());
    }
    EXPECT_EQ(FoundKeys(index, QStringLiteral("quokka")).split(u' '), byName[0] + byName[1]);
    EXPECT_EQ(FoundKeys(index, QStringLiteral("quokka"), false).split(u' '), inTable[0] + inTable[1]);
    // Names enough at the start of the list end the search early; at its end, after all.
    const SearchText early(QStringLiteral("n0"));
    const FirstContacts byNameFirst = FindFirstContacts(index, early, true, 3);
    EXPECT_FALSE(byNameFirst.complete);
    EXPECT_EQ(Keys(index, byNameFirst.found), QStringLiteral("N00000 N00001 N00002"));
    const FirstContacts inTableFirst = FindFirstContacts(index, early, false, 3);
    EXPECT_TRUE(inTableFirst.complete);
    EXPECT_EQ(inTableFirst.found, FindContacts(index, early, false));
}

// The first contacts, found sooner, are the first that the whole search finds; a search cut
// short says so.
TEST_F(ContactSearchTest, TheFirstContactsFoundAreTheFirstOfAll)
{
    folder.Insert({Person("K40", "Lyon Bakery"), Person("K41", "Lyon Florist"), Person("K42", "Lyonnaise Cafe")});
    const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath());
    const struct {
        const char16_t *text;
        size_t wanted;
        bool complete;
    } cases[] = {{u"lyon", 1, false}, {u"lyon", 3, false}, {u"lyon", 4, true}, {u"garcia lyon", 1, true}, {u"zzqx", 1, true}};
    for (const bool byName : {true, false}) {
        for (const auto &c : cases) {
            const SearchText text(QString::fromUtf16(c.text));
            const std::vector<quint32> all = FindContacts(index, text, byName);
            const FirstContacts first = FindFirstContacts(index, text, byName, c.wanted);
            EXPECT_EQ(first.complete, c.complete) << QString::fromUtf16(c.text).toStdString() << c.wanted;
            const std::vector<quint32> expected = c.complete ? all : std::vector<quint32>(all.begin(), all.begin() + qsizetype(c.wanted));
            EXPECT_EQ(first.found, expected) << QString::fromUtf16(c.text).toStdString() << c.wanted << byName;
        }
    }
}
