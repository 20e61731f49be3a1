#include "store/Uni_DM.h"
#include "tests/Fixtures.h"
#include "tests/MainWindowFixture.h"
#include "tests/ScriptedMessenger.h"
#include "tests/StandInOnBus.h"
#include "ui/main/CodeListBox.h"
#include "ui/main/StatusBar.h"
#include "ui/main/Uni_Main.h"

#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The information text expected for every refused state, with either messenger.
const QString NotSignedIn = QStringLiteral("Please logged on to MSN Messenger.");

// The gate's status reads: a new object for each, in order.
QStringList StatusReads(int count)
{
    QStringList calls;
    // For example, StatusReads(3) gives six entries: "Create", "get_MyStatus", repeated three
    // times.
    for (int i = 0; i < count; ++i)
        calls << QStringLiteral("Create") << QStringLiteral("get_MyStatus");
    return calls;
}

// The calls made once the gate has passed, to reach the contact list and count it. After five
// status reads these are calls 10 to 12, so the first contact's reads start at index 13.
const QStringList ListReads = {QStringLiteral("Create"), QStringLiteral("get_MyContacts"), QStringLiteral("get_Count")};

// Shared by both messenger fixtures: Import fires the menu action by its object name, and Column
// reads stored rows straight from the folder, independent of what the list shows.
class ImportWindowTest : public MainWindowFixture {
protected:
    void Import() { Find<QAction>("exportmsncontact1")->trigger(); }
    // The column values of every row, in the order stored.
    QStringList Column(const char *column) const
    {
        QStringList values;
        for (const Row &row : folder.Rows())
            values << row.value(QString::fromLatin1(column));
        return values;
    }
};

// The messenger is the in-process one, its script set by each test.
class MessengerImportTest : public ImportWindowTest {
protected:
    void SetContacts(const QList<ScriptedContact> &contacts) { script.contacts = contacts; }

    MessengerScript script;

private:
    // Declared after `script` so that `script` already exists when this is built. The lambda reads
    // `script` at each creation, so changes a test makes later still take effect.
    const StandIn<MessengerFactory> m_messenger{SetMessengerFactory, [this] { return script.Create(); }};
};

// The messenger is the real one, the Pidgin provider, reaching the stand-in on a session
// bus of the test's own.
class SessionBusImportTest : public ImportWindowTest, protected StandInOnBus {
protected:
    void SetUp() override
    {
        // ServeStandIn may skip the test or fail fatally. The window is opened only when neither
        // happened.
        ServeStandIn();
        if (!IsSkipped() && !HasFatalFailure())
            Open();
    }
};

// One sentence a person understands, not the bus's words.
const QString NoPidgin = QStringLiteral("Pidgin is not running or not signed in on this desktop.");

} // namespace

TEST_F(MessengerImportTest, EveryStateWithoutASignedInUserIsRefusedAndNothingChanges)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    // Inserted after Open, so Bob is stored but not listed. He appears only if the import reloads
    // the list.
    folder.Insert({Contact(QStringLiteral("K2"), QStringLiteral("Bob"))}); // shows only after a reload
    // A contact that a passing gate would import. The final column check proves it never was.
    SetContacts({{QStringLiteral("Carl"), QStringLiteral("carl@example.com"), {}, {}, {}}});
    const MISTATUS refused[] = {MISTATUS_OFFLINE, MISTATUS_LOCAL_FINDING_SERVER, MISTATUS_LOCAL_CONNECTING_TO_SERVER,
                                MISTATUS_LOCAL_SYNCHRONIZING_WITH_SERVER, MISTATUS_LOCAL_DISCONNECTING_FROM_SERVER};
    // The gate reads a fresh status once for each refused state, in the order of `refused`. For
    // position 3 (connecting), the expected log is three Create/get_MyStatus pairs and nothing
    // else.
    for (int position = 1; position <= 5; ++position) {
        script.status = refused[position - 1];
        script.calls.clear();
        boxes.boxes.clear();
        Import();
        ASSERT_EQ(boxes.boxes.size(), 1) << script.status;
        EXPECT_EQ(boxes.At(0).kind, BoxKind::Info);
        EXPECT_EQ(boxes.At(0).caption, QStringLiteral("Information"));
        EXPECT_EQ(boxes.At(0).text, NotSignedIn);
        EXPECT_EQ(script.calls, StatusReads(position)) << "the gate stops at its first match";
        EXPECT_EQ(script.alive, 0);
    }
    // Only the two rows inserted directly: no refused import stored anything.
    EXPECT_EQ(Column("contactname"), QStringList({QStringLiteral("Ann"), QStringLiteral("Bob")}));
    EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("Ann")})) << "the list is not reloaded";
}

TEST_F(MessengerImportTest, UnknownAndPresenceStatesPassWithAnEmptyListReloadedAndItsFirstEntryShown)
{
    Open();
    folder.Insert({Contact(QStringLiteral("K2"), QStringLiteral("Bob")), Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    // 3, 257 and -1 are values outside the named states. They pass like the named presence states,
    // because only the five refused states stop the import.
    const qint32 passing[] = {MISTATUS_UNKNOWN, MISTATUS_ONLINE, MISTATUS_INVISIBLE, MISTATUS_BUSY, MISTATUS_BE_RIGHT_BACK,
                              MISTATUS_IDLE, MISTATUS_AWAY, MISTATUS_ON_THE_PHONE, MISTATUS_OUT_TO_LUNCH, 3, 257, -1};
    for (const qint32 status : passing) {
        script.status = MISTATUS(status);
        script.calls.clear();
        // Cleared so that an index of 0 afterwards proves the import itself selected the first
        // entry.
        List()->SetItemIndex(-1);
        Import();
        // Five status reads, one per refused state checked, then the list reads. The script has no
        // contacts, so no per-contact calls follow.
        EXPECT_EQ(script.calls, StatusReads(5) + ListReads) << status;
        EXPECT_TRUE(boxes.boxes.isEmpty()) << status;
        EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("Ann"), QStringLiteral("Bob")})) << status;
        EXPECT_EQ(List()->ItemIndex(), 0) << status;
        EXPECT_EQ(Panel(Tfrm_Main::PanelName), QStringLiteral("Ann")) << status;
        EXPECT_EQ(script.alive, 0);
    }
    // The empty contact list added no rows across all twelve imports.
    EXPECT_EQ(folder.Rows().size(), 2);
}

TEST_F(MessengerImportTest, EachContactBecomesOneRowInIndexOrder)
{
    Open();
    SetContacts({{QStringLiteral("Zoe"), QStringLiteral("zoe@example.com"), QStringLiteral("111"), QStringLiteral("222"),
                  QStringLiteral("333")},
                 {QStringLiteral("adam"), QStringLiteral("adam@example.com"), {}, {}, {}},
                 {QStringLiteral("Mia"), QStringLiteral("mia@example.com"), {}, {}, QStringLiteral("0170 555")}});
    Import();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(Column("contactname"), QStringList({"Zoe", "adam", "Mia"}));
    EXPECT_EQ(Column("email1"), QStringList({"zoe@example.com", "adam@example.com", "mia@example.com"}));
    EXPECT_EQ(Column("home1"), QStringList({"111", "", ""}));
    // The third scripted number, the mobile number, lands in home2, not home1 or biz1.
    EXPECT_EQ(Column("home2"), QStringList({"333", "", "0170 555"})) << "the mobile number is the second home number";
    EXPECT_EQ(Column("biz1"), QStringList({"222", "", ""}));
    for (const char *untouched : {"address", "fax1", "biz2", "fax2", "website", "email2", "notes"})
        EXPECT_EQ(Column(untouched), QStringList({"", "", ""})) << untouched;
    const QStringList keys = Column("pkcontact");
    // Each new key is an uppercase hexadecimal GUID in 8-4-4-4-12 form, and the next check
    // requires all three to differ.
    const QRegularExpression keyForm(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const QString &key : keys)
        EXPECT_TRUE(keyForm.match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), 3);

    // Each contact costs six calls: Item, the two names and three phone numbers read in the order
    // 0, 2, 1. Three contacts therefore make 13 + 18 = 31 calls.
    EXPECT_EQ(script.calls.mid(13, 6), QStringList({"Item(0)", "[0].get_FriendlyName", "[0].get_SigninName",
                                                     "[0].get_PhoneNumber(0)", "[0].get_PhoneNumber(2)",
                                                     "[0].get_PhoneNumber(1)"}));
    EXPECT_EQ(script.calls.size(), 13 + 3 * 6);
    EXPECT_EQ(script.alive, 0);

    // The list puts "adam" before "Mia", so it does not order by raw character codes, where
    // uppercase would come first.
    EXPECT_EQ(ListedNames(), QStringList({"adam", "Mia", "Zoe"}));
    // After the reload the first entry is selected and shown in the fields and panels.
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Field("edtMail1"), QStringLiteral("adam@example.com"));
    EXPECT_EQ(Panel(Tfrm_Main::PanelRecord), QStringLiteral("Record 1"));
    EXPECT_EQ(Panel(Tfrm_Main::PanelContactCount), QStringLiteral("3 Contacts"));
}

TEST_F(MessengerImportTest, ImportingTwiceStoresEveryContactTwiceUnderNewKeys)
{
    Open();
    SetContacts({{QStringLiteral("Ann"), QStringLiteral("ann@example.com"), {}, {}, {}},
                 {QStringLiteral("Bob"), QStringLiteral("bob@example.com"), {}, {}, {}}});
    Import();
    Import();
    // Nothing is merged or skipped: a second import appends the same contacts again, each with a
    // fresh key.
    EXPECT_EQ(Column("contactname"), QStringList({"Ann", "Bob", "Ann", "Bob"}));
    const QStringList keys = Column("pkcontact");
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), 4);
    EXPECT_EQ(ListedNames(), QStringList({"Ann", "Ann", "Bob", "Bob"}));
}

TEST_F(MessengerImportTest, AFailurePartWayKeepsTheEarlierRowsSkipsTheReloadAndIsReportedOnce)
{
    Open();
    for (int i = 1; i <= 5; ++i)
        script.contacts << ScriptedContact{QStringLiteral("Contact %1").arg(i), QString(), {}, {}, {}};
    // Item(2) is the third contact, so the first two are already stored when the failure comes.
    script.failAt = QStringLiteral("Item(2)");
    script.failText = QStringLiteral("The messenger went away");
    Import();
    EXPECT_EQ(Column("contactname"), QStringList({"Contact 1", "Contact 2"}));
    // The shown text gains a final period that the messenger's text lacks.
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("The messenger went away.")}));
    EXPECT_EQ(boxes.At(0).kind, BoxKind::ErrorReport);
    EXPECT_EQ(boxes.At(0).caption, QStringLiteral("Pelmora"));
    ASSERT_FALSE(script.calls.isEmpty());
    EXPECT_EQ(script.calls.last(), QStringLiteral("Item(2)"));
    EXPECT_TRUE(ListedNames().isEmpty()) << "the list is not reloaded";
    EXPECT_EQ(script.alive, 0) << "every object is released, also after a failure";
}

// A slow messenger's contacts take several transactions, the next ones read while other
// programs get their room between two; a failure at any contact keeps exactly the rows of
// the contacts before it, whether it came while storing or while reading ahead.
TEST_F(MessengerImportTest, ASlowMessengersFailureKeepsExactlyTheRowsBeforeIt)
{
    Open();
    QStringList names;
    for (int i = 1; i <= 60; ++i) {
        names << QStringLiteral("Contact %1").arg(i, 2, 10, QLatin1Char('0'));
        script.contacts << ScriptedContact{names.last(), QString(), {}, {}, {}};
    }
    script.callMilliseconds = 4;
    // Item(45) is the 46th contact, so exactly the 45 before it must remain, in order. The 4 ms
    // per call spreads the reading over several transactions.
    script.failAt = QStringLiteral("Item(45)");
    script.failText = QStringLiteral("The messenger went away");
    Import();
    EXPECT_EQ(Column("contactname"), names.first(45));
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("The messenger went away.")}));
    EXPECT_EQ(script.alive, 0);

    // Run again without a failure on an emptied table: all 60 rows must arrive in order, none
    // skipped or doubled by the reading ahead.
    script.failAt.clear();
    folder.Exec(QStringLiteral("delete from contacts"));
    Import();
    EXPECT_EQ(Column("contactname"), names);
}

TEST_F(MessengerImportTest, EachFailureIsReportedWithTheMessengersTextOrItsCode)
{
    Open();
    SetContacts({{QStringLiteral("Ann"), QStringLiteral("ann@example.com"), {}, {}, {}},
                 {QStringLiteral("Bob"), QStringLiteral("bob@example.com"), {}, {}, {}}});
    // Each case names the call that fails, the code and text it fails with, the exact box text
    // expected and the rows the import keeps.
    const struct {
        const char *failAt;
        qint32 code;
        const char *text;
        const char *shown;
        int rowsAdded;
    } cases[] = {
        {"Create", MessengerError::ServerUnavailable, "Class not registered", "Class not registered.", 0},
        {"get_MyStatus", qint32(0x8000FFFF), "", "OLE error 8000ffff.", 0},
        {"get_MyContacts", MessengerError::Failed, "", "OLE error 80004005.", 0},
        {"get_Count", MessengerError::Failed, "Counting failed!", "Counting failed!", 0},
        {"[0].get_PhoneNumber(1)", MessengerError::Failed, "No number (work)", "No number (work)", 0},
        {"[1].get_SigninName", MessengerError::Failed, "Sign-in name unknown", "Sign-in name unknown.", 1},
    };
    for (const auto &c : cases) {
        // The folder is not emptied between cases, so rows are counted relative to the count
        // before each import.
        const int before = int(folder.Rows().size());
        boxes.boxes.clear();
        script.failAt = QString::fromLatin1(c.failAt);
        script.failCode = c.code;
        script.failText = QString::fromUtf8(c.text);
        Import();
        EXPECT_EQ(boxes.Texts(), QStringList({QString::fromLatin1(c.shown)})) << c.failAt;
        EXPECT_EQ(folder.Rows().size(), before + c.rowsAdded) << c.failAt;
        EXPECT_EQ(script.alive, 0) << c.failAt;
    }
}

TEST_F(MessengerImportTest, AFailingInsertEndsTheImportWithTheEnginesMessage)
{
    Open();
    SetContacts({{QStringLiteral("Ann"), QStringLiteral("ann@example.com"), {}, {}, {}},
                 {QStringLiteral("Bob"), QStringLiteral("bob@example.com"), {}, {}, {}}});
    // With the table gone, the first contact's insert fails. That must end the import before any
    // further contact is read.
    folder.Exec(QStringLiteral("drop table contacts"));
    Import();
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("no such table: contacts.")}));
    ASSERT_FALSE(script.calls.isEmpty());
    // The first contact's final read comes last: its insert failed before the second contact's
    // Item call.
    EXPECT_EQ(script.calls.last(), QStringLiteral("[0].get_PhoneNumber(1)")) << "no contact is read after it";
    EXPECT_EQ(script.alive, 0);
}

TEST_F(MessengerImportTest, NamesAndNumbersAreStoredExactlyAsTheMessengerGivesThem)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    // Names chosen to break careless storage: mixed scripts and emoji, SQL quoting, format
    // specifiers, line breaks, control characters with an embedded NUL, 20,001 characters, and
    // surrounding spaces that must not be trimmed.
    const QStringList texts = {
        QStringLiteral("王小明 محمد 😀👨‍👩‍👧"),
        QStringLiteral("O'Brien ''; drop table contacts; --"),
        QStringLiteral("%s %s %1 %% \"quoted\""),
        QStringLiteral("line one\r\nline two\nthree\ttab"),
        QStringLiteral("bell\x07 escape\x1b delete\x7f") + QChar(0) + QStringLiteral("after nul"),
        QString(10000, QLatin1Char('x')) + QLatin1Char('\'') + QString(10000, QChar(0x4E2D)),
        QStringLiteral("  padded  "),
    };
    for (const QString &text : texts)
        script.contacts << ScriptedContact{text, text + QLatin1Char('@'), text + QLatin1Char('h'), text + QLatin1Char('w'),
                                           text + QLatin1Char('m')};
    Import();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    const QList<Row> rows = folder.Rows();
    // One more than the imported texts: the row for Ann, inserted before the import.
    ASSERT_EQ(rows.size(), texts.size() + 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("pkcontact")), QStringLiteral("K1")) << "what was there stays";
    EXPECT_EQ(rows.first().value(QStringLiteral("contactname")), QStringLiteral("Ann"));
    for (int i = 0; i < texts.size(); ++i) {
        const Row &row = rows.at(i + 1);
        EXPECT_EQ(row.value(QStringLiteral("contactname")), texts.at(i)) << i;
        EXPECT_EQ(row.value(QStringLiteral("email1")), texts.at(i) + QLatin1Char('@')) << i;
        EXPECT_EQ(row.value(QStringLiteral("home1")), texts.at(i) + QLatin1Char('h')) << i;
        EXPECT_EQ(row.value(QStringLiteral("home2")), texts.at(i) + QLatin1Char('m')) << i;
        EXPECT_EQ(row.value(QStringLiteral("biz1")), texts.at(i) + QLatin1Char('w')) << i;
    }
}

TEST_F(SessionBusImportTest, ImportsTheBuddiesRefusesWhileOfflineAndReportsTheBusesErrorWithoutAMessenger)
{
    const QList<StandInBuddy> buddies = {{QStringLiteral("王小明 محمد 😀"), QStringLiteral("wang@example.com")},
                                         {QStringLiteral("Ann O'Neill %s"), QStringLiteral("ann@example.com")}};
    // The loop below shows that the second flag is the connecting state. With the first flag true,
    // the account counts as signed in.
    Pidgin().SetAccounts({{true, false, buddies}});
    Import();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // A buddy's alias becomes the contact name and its name becomes the first email. The bus gives
    // no numbers, so those stay empty.
    EXPECT_EQ(Column("contactname"), QStringList({buddies.at(0).alias, buddies.at(1).alias}));
    EXPECT_EQ(Column("email1"), QStringList({buddies.at(0).name, buddies.at(1).name}));
    for (const char *number : {"home1", "home2", "biz1"})
        EXPECT_EQ(Column(number), QStringList({"", ""})) << number;
    EXPECT_EQ(ListedNames(), QStringList({buddies.at(1).alias, buddies.at(0).alias}));

    for (const bool connecting : {false, true}) {
        Pidgin().SetAccounts({{false, connecting, buddies}});
        boxes.boxes.clear();
        Import();
        EXPECT_EQ(boxes.Texts(), QStringList({NotSignedIn})) << connecting;
    }

    standIn.reset();
    boxes.boxes.clear();
    Import();
    EXPECT_EQ(boxes.Texts(), QStringList({NoPidgin}));
    EXPECT_EQ(boxes.At(0).kind, BoxKind::ErrorReport);
    EXPECT_EQ(folder.Rows().size(), 2);
}

TEST_F(SessionBusImportTest, AMessengerThatQuitsMidImportLeavesTheEarlierRowsAndOneReport)
{
    QList<StandInBuddy> buddies;
    for (int i = 1; i <= 5; ++i)
        buddies << StandInBuddy{QStringLiteral("Buddy %1").arg(i), QStringLiteral("buddy%1@example.com").arg(i)};
    Pidgin().SetAccounts({{true, false, buddies}});
    Pidgin().SetFault({QStringLiteral("PurpleBuddyGetAlias"), 3, PurpleStandIn::Misbehaviour::Vanish, {}, {}});
    Import();
    EXPECT_EQ(Column("contactname"), QStringList({"Buddy 1", "Buddy 2"}));
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("The messenger quit before it answered.")}));
    EXPECT_TRUE(ListedNames().isEmpty()) << "the list is not reloaded";

    boxes.boxes.clear();
    Import();
    EXPECT_EQ(boxes.Texts(), QStringList({NoPidgin}));
    EXPECT_EQ(folder.Rows().size(), 2);
}

// The buddies' calls are sent ahead of their answers; a failure still keeps exactly the rows
// of the buddies before the failing call, in their order, before and beyond the calls sent
// ahead.
TEST_F(SessionBusImportTest, AFailureAtAnyCallOverTheBusKeepsExactlyTheRowsBeforeIt)
{
    QList<StandInBuddy> buddies;
    QStringList names;
    for (int i = 1; i <= 150; ++i) {
        names << QStringLiteral("Buddy %1").arg(i);
        buddies << StandInBuddy{names.last(), QStringLiteral("buddy%1@example.com").arg(i)};
    }
    const struct {
        const char *method;
        int buddy;
    } cases[] = {{"PurpleBuddyGetAlias", 1}, {"PurpleBuddyGetName", 1}, {"PurpleBuddyGetName", 70},
                 {"PurpleBuddyGetAlias", 130}, {"PurpleBuddyGetName", 150}};
    for (const auto &c : cases) {
        standIn.reset(); // a new stand-in counts the calls from the first again
        ServeStandIn();
        Pidgin().SetAccounts({{true, false, buddies}});
        folder.Exec(QStringLiteral("delete from contacts"));
        boxes.boxes.clear();
        Pidgin().SetFault({QString::fromLatin1(c.method), c.buddy, PurpleStandIn::Misbehaviour::ErrorReply,
                           QStringLiteral("org.example.Failed"), QStringLiteral("No such buddy.")});
        Import();
        EXPECT_EQ(Column("contactname"), names.first(c.buddy - 1)) << c.method << ' ' << c.buddy;
        EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("No such buddy.")})) << c.method << ' ' << c.buddy;
    }
}
