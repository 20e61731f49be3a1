// File > Server Account... and Synchronize, driven as a person would against a real Radicale.
#include "carddav/DavHref.h"
#include "sync/PasswordStore.h"
#include "sync/SyncState.h"
#include "tests/MainWindowFixture.h"
#include "tests/Seams.h"
#include "tests/carddav/DavServers.h"
#include "tests/carddav/ScriptedServer.h"

#include <QAction>
#include <QFile>
#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// Each test starts with the server up and accepting only alice with password secret, two contacts
// in the folder, and the main window open. dialogs collects the title of every dialog a script
// answered, so a test can count how often the account was asked for.
class SyncCommandsTest : public MainWindowFixture {
protected:
    // No desktop keyring is reached from these tests: the bus they would find it on is none.
    static void SetUpTestSuite() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"); }

    void SetUp() override
    {
        // Skips rather than fails when the server could not start, before anything is put in the
        // folder.
        if (!radicale.Started())
            GTEST_SKIP() << radicale.Failure().toStdString();
        // The two keys differ only in their first character. The contacts go in before Open, so
        // the window lists them from the start.
        folder.Insert({Contact(QStringLiteral("0F8A6C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B"), QStringLiteral("Anna Berg")),
                       Contact(QStringLiteral("1F8A6C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B"), QStringLiteral("Bert Lind"))});
        Open();
    }

    // Looks up a menu command by its object name. It returns null for an unknown name, and the
    // test then crashes at trigger instead of failing cleanly.
    QAction *Item(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    // Plays the person at the account dialog: types the account and presses OK, then OK
    // again after choosing the first book where several are offered.
    std::function<int(QDialog *)> TypeAccount(const QString &server, const QString &password, QString *said = nullptr)
    {
        // The closure copies server, password and the said pointer. Any QString said points to
        // must still exist when the dialog runs, which may be after this function has returned.
        return [=](QDialog *dialog) {
            dialogs << dialog->windowTitle();
            // Checked before anything is typed: focus starts in the server field, the password is
            // masked, and the checkbox carries its label.
            EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QWidget *>(QStringLiteral("edtServer")));
            EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->echoMode(), QLineEdit::Password);
            EXPECT_EQ(dialog->findChild<QCheckBox *>(QStringLiteral("chkRemember"))->text(), QStringLiteral("Remember password"));
            dialog->findChild<QLineEdit *>(QStringLiteral("edtServer"))->setText(server);
            dialog->findChild<QLineEdit *>(QStringLiteral("edtUser"))->setText(QStringLiteral("alice"));
            dialog->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(password);
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            auto *books = dialog->findChild<QListWidget *>(QStringLiteral("lstBooks"));
            // A first OK that does not close the dialog with mrOk is pressed again only when more
            // than one book is listed. After a refused login the list is empty, so the dialog is
            // simply cancelled.
            if (dialog->result() != mrOk && books->count() > 1) {
                books->setCurrentRow(0);
                dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            }
            // Read after the last click, so said holds what the dialog showed for the final
            // attempt, not for the first one.
            if (said)
                *said = dialog->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            // Any result other than mrOk is handed back as mrCancel.
            return dialog->result() == mrOk ? mrOk : mrCancel;
        };
    }

    // Reads the account through a fresh SyncState on the module's connection, so the test sees
    // what was stored in the database, not what the window holds in memory.
    SyncAccount StoredAccount() const { return SyncState(module.connectionName()).Account(); }

    void ChooseAccount(const QString &server)
    {
        // Sets the account with the accepted password and starts no sync.
        const ModalScript script(TypeAccount(server, QStringLiteral("secret")));
        Item("ServerAccount1")->trigger();
    }

    // The only user line the server is given, matching the user name TypeAccount types and the
    // password ChooseAccount uses.
    RadicaleServer radicale{{QStringLiteral("alice:secret")}};
    QStringList dialogs;
};

TEST_F(SyncCommandsTest, TheTwoCommandsStandAfterTheVCardCommandsWithF5)
{
    const QMenu *file = window->findChild<QMenu *>(QStringLiteral("File1"));
    QStringList names;
    // Separators appear as "-" so their position can be compared along with the action names.
    for (const QAction *action : file->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    // Only the first six entries are compared: the three vCard commands, the two sync commands,
    // then a separator.
    EXPECT_EQ(names.mid(0, 6), QStringList({QStringLiteral("exportmsncontact1"), QStringLiteral("ImportvCardFile1"),
                                            QStringLiteral("ExporttovCardFile1"), QStringLiteral("ServerAccount1"),
                                            QStringLiteral("Synchronize1"), QStringLiteral("-")}));
    // The ampersands mark the underlined access letters.
    EXPECT_EQ(Item("ServerAccount1")->text(), QStringLiteral("Server &Account..."));
    EXPECT_EQ(Item("Synchronize1")->text(), QStringLiteral("S&ynchronize"));
    EXPECT_EQ(Item("Synchronize1")->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(SyncCommandsTest, TheAccountDialogSaysWhatFailsInOneSentenceAndStoresNothing)
{
    struct Case {
        QString server;
        QString password;
        QString sentence;
    };
    // The first case is refused because the address is plain http. The second reaches the real
    // server with the wrong password.
    const QList<Case> cases = {
        {QStringLiteral("http://dav.example.org/"), QStringLiteral("secret"),
         QStringLiteral("The password would travel unencrypted to dav.example.org; use an https:// address.")},
        {radicale.Root().toString(), QStringLiteral("wrong"), QStringLiteral("The user name or password was not accepted.")},
    };
    for (const Case &c : cases) {
        QString said;
        const ModalScript script(TypeAccount(c.server, c.password, &said));
        Item("ServerAccount1")->trigger();
        EXPECT_EQ(said, c.sentence);
        // Checked after each case, so neither a refused address nor a refused password leaves an
        // account behind.
        EXPECT_FALSE(StoredAccount().IsSet());
    }
    // Only the first title is checked; both cases open the same dialog.
    EXPECT_EQ(dialogs.value(0), QStringLiteral("Server Account"));
}

TEST_F(SyncCommandsTest, SynchronizeWithoutAnAccountAsksForItMakesPelmoraAndSaysWhatItDid)
{
    // A search filter is in place before the sync. The check below expects the contact shown
    // before the sync to still be the one shown after it.
    Find<QLineEdit>("edtSearch")->setText(QStringLiteral("Bert"));
    const ModalScript script(TypeAccount(radicale.Root().toString(), QStringLiteral("secret")));
    Item("Synchronize1")->trigger();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Server Account")});
    // The book found by discovery lies under the user's home path on the server.
    EXPECT_TRUE(StoredAccount().book.path().startsWith(QStringLiteral("/alice/")));
    // Sent 2 counts the two contacts inserted in SetUp.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Sent 2, received 0, deleted 0.")});
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("1F8A6C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B"));

    // The password stays known for the run: the next sync asks for nothing.
    Item("Synchronize1")->trigger();
    // Still one dialog: the second sync reused the account and password from the first.
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Sent 0, received 0, deleted 0."));
}

// A table emptied by another program is asked about as a server that lists nothing is:
// No keeps every card on the server.
TEST_F(SyncCommandsTest, ContactsGoneHereInBulkAskBeforeTheirCardsGoFromTheServer)
{
    ChooseAccount(radicale.Root().toString());
    Item("Synchronize1")->trigger();
    // Removes every row straight from the database, bypassing the window, as another program
    // would.
    folder.Exec(QStringLiteral("delete from contacts"));
    boxes.answers = {IDNO};
    Item("Synchronize1")->trigger();
    // mid(1) skips the first sync's summary. What remains is the question, then the report after
    // the answer No.
    EXPECT_EQ(boxes.Texts().mid(1),
              QStringList({QStringLiteral("2 contacts that came from the address book on the server are no longer here. "
                                          "Delete their cards on the server too?"),
                           QStringLiteral("Nothing was synchronized: 2 contacts that came from the server are no longer "
                                          "here, and their cards on the server were kept.")}));
    // Box 1 is the question, asked as a question box rather than shown as a notice.
    EXPECT_EQ(boxes.At(1).kind, BoxKind::Question);

    // A third sync, with no answer queued, ends with both cards deleted on the server.
    Item("Synchronize1")->trigger();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Sent 0, received 0, deleted 2."));
}

TEST_F(SyncCommandsTest, APasswordTheServerNoLongerTakesIsAskedForAgainAndTheSyncThenRuns)
{
    ChooseAccount(radicale.Root().toString());
    // The password is changed on the server, from another device.
    QFile users(radicale.Folder() + QStringLiteral("/users"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly | QIODevice::Truncate));
    users.write("alice:changed\n");
    users.close();

    // Expected to run once, when the stored password is refused during the sync.
    const ModalScript script([&](QDialog *dialog) {
        // The account as stored, the password to be typed again.
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("edtServer"))->text(), radicale.Root().toString());
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("edtUser"))->text(), QStringLiteral("alice"));
        EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QWidget *>(QStringLiteral("edtPassword")));
        dialog->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("changed"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog->result() == mrOk ? mrOk : mrCancel;
    });
    Item("Synchronize1")->trigger();
    // The refusal is reported first. After the password is typed again, the same sync goes on and
    // sends both contacts.
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("The user name or password was not accepted."),
                                          QStringLiteral("Sent 2, received 0, deleted 0.")}));
}

TEST_F(SyncCommandsTest, AnotherAccountReplacesTheFirstTheContactsStayAndGoToTheNewBookOnce)
{
    ChooseAccount(radicale.Root().toString());
    Item("Synchronize1")->trigger();
    // A sibling of the stored book. For a book at /alice/abc/, resolving ../other/ goes up to
    // /alice/ and gives /alice/other/.
    const QUrl other = StoredAccount().book.resolved(QUrl(QStringLiteral("../other/")));
    // MKCOL with an addressbook resource type creates the second book; 201 means it was created.
    ASSERT_EQ(Curl("MKCOL", other, QStringLiteral("alice:secret"),
                   "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><set><prop>"
                   "<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>")
                  .status,
              201);

    ChooseAccount(other.toString());
    EXPECT_EQ(StoredAccount().book, other);
    // Choosing another book drops every card record kept for the first one, while the contacts
    // themselves stay.
    EXPECT_TRUE(SyncState(module.connectionName()).Cards().isEmpty());
    EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("Anna Berg"), QStringLiteral("Bert Lind")}));
    Item("Synchronize1")->trigger();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Sent 2, received 0, deleted 0."));
    // Same two names after the sync, so nothing came back from the new book twice.
    EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("Anna Berg"), QStringLiteral("Bert Lind")}));
}

// "Remember password" where no keyring takes it: the account is stored all the same, and
// the person hears that the password lasts only until Pelmora ends.
TEST_F(SyncCommandsTest, APasswordNoKeyringTakesIsKeptForTheRunAndTheDialogSaysSo)
{
    QString said;
    // Ticks Remember password, then plays the usual account typing. No keyring can be reached,
    // because SetUpTestSuite points the session bus at a path that does not exist.
    const ModalScript script([&](QDialog *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("chkRemember"))->setChecked(true);
        return TypeAccount(radicale.Root().toString(), QStringLiteral("secret"), &said)(dialog);
    });
    Item("Synchronize1")->trigger();
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("The password could not be stored in the desktop's keyring; it is kept "
                                                         "until Pelmora ends."),
                                          QStringLiteral("Sent 2, received 0, deleted 0.")}));
    // The label still shows what the dialog said while it tried the keyring. The failure itself
    // comes in a separate box.
    EXPECT_EQ(said, QStringLiteral("Storing the password in the desktop's keyring..."));
    EXPECT_TRUE(StoredAccount().IsSet());
}

// A server that sends discovery on to another host: the book there is shown with its
// address, and stored only when OK is pressed on it.
TEST_F(SyncCommandsTest, ABookOnAnotherHostIsShownWithItsAddressBeforeItIsStored)
{
    // The same server address with only its host replaced by localhost, so it is seen as another
    // host.
    QUrl elsewhere = radicale.Root();
    elsewhere.setHost(QStringLiteral("localhost"));
    ScriptedServer forwarding;
    // Every PROPFIND on the scripted server is answered with 301, pointing to the same path on the
    // other host.
    forwarding.On("PROPFIND", "/*", [&](const ScriptedServer::Request &request) {
        return ScriptedServer::Answer{301, {}, {{"Location", elsewhere.resolved(QUrl(QString::fromUtf8(request.path))).toEncoded()}}, false, {}};
    });
    QString offered;
    QString shown;
    QString said;
    const ModalScript script([&](QDialog *dialog) {
        // The dialog is shown so that isVisible on the list reflects what a person would see.
        dialog->show();
        // A single book is offered, so TypeAccount presses OK only once and hands back mrCancel;
        // the account is still unstored.
        const int first = TypeAccount(forwarding.Url().toString(), QStringLiteral("secret"), &said)(dialog);
        EXPECT_EQ(first, mrCancel) << "nothing is stored at the first OK";
        EXPECT_FALSE(StoredAccount().IsSet());
        const auto *books = dialog->findChild<QListWidget *>(QStringLiteral("lstBooks"));
        // If the list is hidden or nothing is selected, offered stays empty and the checks below
        // fail.
        if (books->isVisible() && books->currentItem()) {
            offered = books->currentItem()->toolTip();
            shown = books->currentItem()->text();
        }
        // The second OK, with the book on the other host selected, is the one that stores it.
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog->result() == mrOk ? mrOk : mrCancel;
    });
    Item("ServerAccount1")->trigger();
    EXPECT_TRUE(offered.startsWith(elsewhere.resolved(QUrl(QStringLiteral("/alice/"))).toString())) << offered.toStdString();
    EXPECT_EQ(said, QStringLiteral("The address book is on another server, localhost: press OK to use it."));
    // The visible text ends with the book's full address in parentheses, the same address the
    // tooltip carries.
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" (%1)").arg(offered))) << shown.toStdString();
    EXPECT_EQ(StoredAccount().book.toString(), offered);
}

// The books offered were found with what the fields held then: an account typed anew
// after they were shown is tried anew, and one that fails stores nothing.
TEST_F(SyncCommandsTest, AnAccountChangedAfterItsBooksWereOfferedIsTriedAgainBeforeItIsStored)
{
    const QUrl home = radicale.Root().resolved(QUrl(QStringLiteral("/alice/")));
    Curl("PROPFIND", home, QStringLiteral("alice:secret"), {}, {QStringLiteral("Depth: 0")});
    // Maps each display name to its path. The check at the end uses it to find the path from a
    // list item's text, so item texts must equal the display names.
    const QHash<QString, QString> paths = {{QStringLiteral("Work"), QStringLiteral("/alice/work/")},
                                           {QStringLiteral("Family"), QStringLiteral("/alice/family/")}};
    for (auto book = paths.cbegin(); book != paths.cend(); ++book)
        ASSERT_EQ(Curl("MKCOL", home.resolved(QUrl(book.value())), QStringLiteral("alice:secret"),
                       "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><set>"
                       "<prop><resourcetype><collection/><C:addressbook/></resourcetype><displayname>"
                           + book.key().toUtf8() + "</displayname></prop></set></mkcol>")
                      .status,
                  201);
    struct Case {
        const char *field;
        QString typed;
        QString sentence;
    };
    // Each case changes one field after the books are listed. Port 1 on the local host is used as
    // an address that answers nothing.
    const QList<Case> cases = {
        {"edtPassword", QStringLiteral("wrong"), QStringLiteral("The user name or password was not accepted.")},
        {"edtServer", QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("The server 127.0.0.1 could not be reached")},
    };
    // Shown, as the person sees it: the list of books is offered only while it shows.
    const auto offerBooks = [&](QDialog *dialog) {
        dialog->show();
        dialog->findChild<QLineEdit *>(QStringLiteral("edtServer"))->setText(radicale.Root().toString());
        dialog->findChild<QLineEdit *>(QStringLiteral("edtUser"))->setText(QStringLiteral("alice"));
        dialog->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("secret"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        auto *books = dialog->findChild<QListWidget *>(QStringLiteral("lstBooks"));
        EXPECT_EQ(books->count(), 2);
        EXPECT_EQ(books->accessibleName(), QStringLiteral("Address books on the server")) << "what a screen reader says";
        return books;
    };
    const auto chooseAndPressOk = [](QDialog *dialog, QListWidget *books, int row) {
        books->setCurrentRow(row);
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog->result() == mrOk ? mrOk : mrCancel;
    };
    for (const Case &c : cases) {
        QString said;
        const ModalScript script([&](QDialog *dialog) {
            QListWidget *books = offerBooks(dialog);
            // The field changes after the list is offered and before the book is chosen, so the
            // books no longer match what the fields hold.
            dialog->findChild<QLineEdit *>(QLatin1String(c.field))->setText(c.typed);
            const int result = chooseAndPressOk(dialog, books, 0);
            said = dialog->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            return result;
        });
        Item("ServerAccount1")->trigger();
        // startsWith, since the message for an unreachable server may carry more after the
        // sentence.
        EXPECT_TRUE(said.startsWith(c.sentence)) << said.toStdString();
        EXPECT_FALSE(StoredAccount().IsSet()) << c.field;
    }

    // Unchanged, the book chosen is the one stored.
    QString chosen;
    const ModalScript script([&](QDialog *dialog) {
        QListWidget *books = offerBooks(dialog);
        // The item's text is read before choosing, so the check holds whatever order the two books
        // are listed in.
        chosen = books->item(1)->text();
        return chooseAndPressOk(dialog, books, 1);
    });
    Item("ServerAccount1")->trigger();
    EXPECT_EQ(StoredAccount().book.path(), paths.value(chosen));
}

// While a sync waits for the server, before its box shows, F5 and the account dialog do
// nothing: a second sync would run over the first, a new account would be replaced under it.
TEST_F(SyncCommandsTest, WhileASyncRunsNeitherASecondSyncNorTheAccountDialogStarts)
{
    ChooseAccount(radicale.Root().toString());
    // Drops the title recorded by ChooseAccount, so only dialogs opened during the sync are
    // counted.
    dialogs.clear();
    // Runs at the first turn of the event loop, which comes while the sync started below waits for
    // the server. Both triggers therefore land during that sync.
    QTimer::singleShot(0, window.get(), [this] {
        Item("Synchronize1")->trigger();
        Item("ServerAccount1")->trigger();
    });
    // Any dialog that does open is recorded and cancelled.
    const ModalScript script([&](QDialog *dialog) {
        dialogs << dialog->windowTitle();
        return int(mrCancel);
    });
    Item("Synchronize1")->trigger();
    EXPECT_TRUE(dialogs.isEmpty());
    // A single summary: the second trigger ran no sync of its own.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Sent 2, received 0, deleted 0.")});
}

} // namespace
