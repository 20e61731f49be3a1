// File > Import vCard File again: a card whose UID names a contact already here is that
// contact, however the first import ended.
#include "tests/OtherWriter.h"
#include "tests/VCardFixture.h"

#include <QSet>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

QByteArray Card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

class VCardAgainTest : public VCardCommandTest {
protected:
    QStringList Names() const
    {
        QStringList names;
        for (const Row &row : folder.Rows())
            names << row.value(QStringLiteral("contactname"));
        names.sort();
        return names;
    }
    QStringList Questions() const
    {
        QStringList questions;
        for (const BoxRecorder::Box &box : boxes.boxes) {
            if (box.kind == BoxKind::Question)
                questions << box.text;
        }
        return questions;
    }
};

} // namespace

// A file imported twice: the cards with a UID name the contacts they became and, being the
// same, change nothing and ask nothing; a card without one cannot be told from a new one.
TEST_F(VCardAgainTest, TheSameFileTwiceAddsOnlyWhatHasNoUid)
{
    Open();
    const QString path = Written("phone.vcf", Card("UID:urn:uuid:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9\r\nFN:Ann\r\n")
                                                  + Card("UID:phone-17\r\nFN:Bob\r\nTEL:1\r\n")
                                                  + Card("UID:4F1E2D3C-0000-4000-8000-00000000ABCD\r\nFN:Cy\r\n")
                                                  + Card("FN:No uid\r\n"));
    Import(path);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported 4 contacts."));
    Import(path);
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported 4 contacts: 1 added, 3 unchanged."));
    EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cy", "No uid", "No uid"}));
}

// Exported here, changed on a phone, imported again: the question is asked once, and the
// answer decides. The export's UID names each contact by its key, whatever form another
// program gave the key.
TEST_F(VCardAgainTest, ContactsChangedInTheFileAreReplacedOnlyWhenThePersonSaysYes)
{
    const QList<Row> contacts = {
        Row{{"pkcontact", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"}, {"contactname", "Ann"}, {"home1", "555 0100"}},
        Row{{"pkcontact", "{4f1e2d3c-0000-4000-8000-00000000abcd}"}, {"contactname", "Bob"}},
        Row{{"pkcontact", "K3"}, {"contactname", "Cy"}, {"notes", "as it was"}},
    };
    const struct {
        const char *what;
        bool bobChanged;
        int answer;
        QString question;
        QString summary;
    } cases[] = {
        {"two changed, Yes", true, IDYES,
         "2 contacts in this file are already in the address book. Replace them with the file's version?",
         "Imported 3 contacts: 2 replaced, 1 unchanged."},
        {"two changed, No", true, IDNO,
         "2 contacts in this file are already in the address book. Replace them with the file's version?",
         "Imported 3 contacts: 3 unchanged."},
        {"one changed, Yes", false, IDYES,
         "1 contact in this file is already in the address book. Replace it with the file's version?",
         "Imported 3 contacts: 1 replaced, 2 unchanged."},
    };
    Open();
    for (const auto &c : cases) {
        folder.Exec(QStringLiteral("delete from contacts"));
        folder.Insert(contacts);
        Export(FilePath("contacts.vcf"));
        QFile file(FilePath("contacts.vcf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll().replace("555 0100", "555 0199");
        if (c.bobChanged)
            text.replace("FN:Bob\r\n", "FN:Bob\r\nORG:Acme\r\n");
        Written("contacts.vcf", text);
        boxes.boxes.clear();
        boxes.answers = {c.answer};
        Import(FilePath("contacts.vcf"));
        EXPECT_EQ(Questions(), QStringList{c.question}) << c.what;
        EXPECT_EQ(boxes.Last().text, c.summary) << c.what;
        const QMap<QString, Row> rows = RowsByName();
        ASSERT_EQ(rows.size(), 3) << c.what;
        const bool yes = c.answer == IDYES;
        EXPECT_EQ(rows.value("Ann").value("home1"), yes ? QStringLiteral("555 0199") : QStringLiteral("555 0100")) << c.what;
        EXPECT_EQ(rows.value("Bob").value("notes"), yes && c.bobChanged ? QStringLiteral("Organisation: Acme") : QString())
            << c.what;
        EXPECT_EQ(rows.value("Cy").value("notes"), QStringLiteral("as it was")) << c.what;
    }
}

// The contacts stored before a failure stay, with their UIDs: the same file again adds only
// the rest.
TEST_F(VCardAgainTest, AnImportThatFailedPartWayAddsOnlyTheRestTheSecondTime)
{
    folder.Exec(QStringLiteral("create trigger refuse before insert on contacts when new.contactname = 'Boom' "
                               "begin select raise(abort, 'refused'); end"));
    Open();
    const QString path = Written("four.vcf", Card("UID:a\r\nFN:Ann\r\n") + Card("UID:b\r\nFN:Bob\r\n")
                                                 + Card("UID:c\r\nFN:Boom\r\n") + Card("UID:d\r\nFN:Cy\r\n"));
    Import(path);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("refused.\n2 contacts were imported before it."));
    folder.Exec(QStringLiteral("drop trigger refuse"));
    Import(path);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported 4 contacts: 2 added, 2 unchanged."));
    EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Boom", "Cy"}));
}

// A real kill -9 part-way through a large import: what was committed stays with its UIDs,
// and the same file again brings every card exactly once. The import reads up to 4 MB of
// cards ahead and may store them in one transaction, so the file is several times that,
// for the kill to come while transactions are still to follow.
TEST_F(VCardAgainTest, AnImportKilledPartWayBringsEveryCardOnceTheSecondTime)
{
    constexpr int Cards = 3 * LargeImportCards;
    const QString path = Written("large.vcf", ManyCards(Cards));
    Open();
    const pid_t child = ::fork();
    if (child == 0) {
        Import(path);
        ::_exit(0);
    }
    qsizetype stored = 0;
    for (int tries = 0; tries < 20000 && stored == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stored = folder.Rows().size();
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";
    stored = folder.Rows().size();
    ASSERT_GT(stored, 0);
    ASSERT_LT(stored, Cards);

    Import(path);
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Imported %1 contacts: %2 added, %3 unchanged.").arg(Cards).arg(Cards - stored).arg(stored));
    const QStringList names = Names();
    EXPECT_EQ(names.size(), Cards);
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), Cards) << "no card came twice";
}

// Another program writes every 10 ms with SQLite's usual 5 s busy timeout: it never times out
// and gets in again and again while the import goes on.
TEST_F(VCardAgainTest, AnotherProgramWritingBesideTheImportGetsInAgainAndAgain)
{
    constexpr int Cards = LargeImportCards;
    const QString path = Written("large.vcf", ManyCards(Cards));
    Open();
    const OtherWriter other(folder.DatabasePath());
    const qint64 start = other.Now();
    Import(path);
    const qint64 end = other.Now();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported %1 contacts.").arg(Cards));
    EXPECT_EQ(other.Failures(), 0);
    EXPECT_GE(other.WritesBetween(start, end), int((end - start) / 1000)) << "the import took " << end - start << " ms";
    EXPECT_GE(other.WritesBetween(start, end), 2);
}
