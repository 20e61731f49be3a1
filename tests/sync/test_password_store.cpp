// The password in a real Secret Service (gnome-keyring on a private session bus), in memory
// where no secret store answers, and never in a file; a keyring that answers late or never.
#include "PrivateSessionBus.h"
#include "sync/PasswordStore.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A session bus of its own with an unlocked GNOME Keyring on it, for this test process.
// It lives as long as the process: the secret store's library keeps its connection to the
// bus, and ends the process (SIGTERM) when that bus goes away while events are still handled.
class PrivateKeyring {
public:
    static const PrivateKeyring &ForThisProcess()
    {
        static const PrivateKeyring keyring;
        return keyring;
    }

private:
    PrivateKeyring()
    {
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--print-address=1"),
                                                  QStringLiteral("--print-pid=1"), QStringLiteral("--fork")});
        if (!bus.waitForFinished(10000) || bus.exitCode() != 0) {
            failure = QStringLiteral("no session bus could be started");
            return;
        }
        const QList<QByteArray> lines = bus.readAllStandardOutput().split('\n');
        address = lines.value(0).trimmed();
        busPid = lines.value(1).trimmed().toLongLong();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        // A runtime folder of its own, so that the keyring finds no other keyring's control
        // socket (one a test started on another bus, or the desktop's) and joins that instead.
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
        QProcess keyring;
        keyring.start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--daemonize")});
        keyring.write("test-keyring-password");
        keyring.closeWriteChannel();
        if (!keyring.waitForFinished(10000) || keyring.exitCode() != 0)
            failure = QStringLiteral("gnome-keyring-daemon did not start: ") + QString::fromUtf8(keyring.readAllStandardError());
        else if (!serviceAnswers())
            failure = QStringLiteral("gnome-keyring-daemon took no Secret Service name on the bus");
    }

    // Waits until the keyring owns the Secret Service's name: asked before, the bus would
    // start another keyring for it.
    static bool serviceAnswers()
    {
        for (int tries = 0; tries < 100; ++tries) {
            QProcess ask;
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                       QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("string:org.freedesktop.secrets")});
            if (ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true"))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    ~PrivateKeyring()
    {
        // The keyring ends with its bus.
        if (busPid > 0)
            ::kill(pid_t(busPid), SIGTERM);
    }

public:
    QString failure;
    QByteArray address;
    qint64 busPid = 0;
    QTemporaryDir home;
};

// Every file under the folder whose bytes hold the text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            holding << file.fileName();
    }
    return holding;
}

// The secret store as another process sees it: what secret-tool finds for the account,
// asked again for a while, since a store that answers slowly may still be taking it.
QByteArray lookUpElsewhere(const QString &account, const QByteArray &expected)
{
    QByteArray found;
    for (int tries = 0; tries < 40 && !found.contains(expected); ++tries) {
        QProcess lookup;
        lookup.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), account});
        lookup.waitForFinished(10000);
        if (lookup.error() == QProcess::FailedToStart)
            return QByteArrayLiteral("secret-tool (libsecret-tools) is missing");
        found = lookup.readAllStandardOutput() + lookup.readAllStandardError();
        QThread::msleep(250);
    }
    return found;
}

// A program of its own that remembers a password, run with the environment given; its
// output says where the password went.
struct KeepingRun {
    QProcess process;

    KeepingRun(const QProcessEnvironment &environment, int lingerMilliseconds)
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PELMORA_KEEP_PASSWORD),
                      {QStringLiteral("alice@https://dav.example.org"), QStringLiteral("s3cret-kept"), QString::number(lingerMilliseconds)});
    }
    std::string Where()
    {
        while (!process.canReadLine() && process.waitForReadyRead(30000)) {
        }
        return process.readLine().trimmed().toStdString();
    }
    // True when it ended by itself, with no crash, after its events were handled.
    bool EndsWell()
    {
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
};

// A home of its own, so that a file the secret store's library might write lands where the
// test looks, on a desktop that names no keyring of its own.
QProcessEnvironment environmentWithHome(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
        environment.remove(QLatin1String(desktop));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return environment;
}

// First: once the secret store has been reached, the process keeps its connection to it.
TEST(PasswordStore, WithoutASecretStoreThePasswordIsKeptInMemoryForTheRun)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const QString account = PasswordStore::AccountName(QStringLiteral("alice"), QStringLiteral("https://dav.example.org"));
    EXPECT_EQ(PasswordStore::Keep(account, QStringLiteral("in-memory"), true), PasswordStore::Kept::ForThisRun);
    EXPECT_EQ(PasswordStore::Find(account), QStringLiteral("in-memory"));
    PasswordStore::Forget(account);
    EXPECT_EQ(PasswordStore::Find(account), QString());
}

TEST(PasswordStore, ARememberedPasswordIsInTheSecretServiceAndOnlyThere)
{
    const PrivateKeyring &keyring = PrivateKeyring::ForThisProcess();
    if (!keyring.failure.isEmpty())
        GTEST_SKIP() << keyring.failure.toStdString();
    const QString account = PasswordStore::AccountName(QStringLiteral("alice"), QStringLiteral("https://dav.example.org"));
    EXPECT_NE(PasswordStore::Keep(account, QStringLiteral("s3cret-remembered"), true), PasswordStore::Kept::ForThisRun);
    // Another process, as after a restart, finds it in the keyring.
    const QByteArray found = lookUpElsewhere(account, "s3cret-remembered");
    EXPECT_TRUE(found.contains("s3cret-remembered")) << found.toStdString();
    EXPECT_EQ(filesHolding(keyring.home.path() + QStringLiteral("/config"), "s3cret-remembered"), QStringList());

    PasswordStore::Forget(account);
    EXPECT_EQ(PasswordStore::Find(account), QString());
}

// On a KDE desktop whose wallet is not running, QtKeychain would write the password into a
// settings file of its own if its plain-text fallback were on.
TEST(PasswordStore, WhereNoWalletAnswersThePasswordIsWrittenToNoFile)
{
    const PrivateSessionBus bus;
    if (!bus.Started())
        GTEST_SKIP() << bus.Failure().toStdString();
    const QTemporaryDir home;
    QProcessEnvironment environment = environmentWithHome(home.path());
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("4"));
    KeepingRun keeping(environment, 0);
    EXPECT_EQ(keeping.Where(), "for-this-run");
    EXPECT_TRUE(keeping.EndsWell());
    EXPECT_EQ(filesHolding(home.path(), "s3cret-kept"), QStringList());
}

// A keyring that shows a prompt answers when the person does, perhaps never. Remembering
// waits for it a moment only; its answer, late or never, harms nothing, and a late one
// still stores the password.
TEST(PasswordStore, AKeyringThatAnswersLateOrNeverLeavesThePasswordForTheRunAndNoCrash)
{
    struct Case {
        QStringList keyring;
        std::string storedThere;
    };
    const QList<Case> cases = {
        {{QStringLiteral("--answer-after"), QStringLiteral("2000")}, "stored s3cret-kept"},
        {{QStringLiteral("--never")}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyring.join(u' ').toStdString());
        const PrivateSessionBus bus;
        if (!bus.Started())
            GTEST_SKIP() << bus.Failure().toStdString();
        QProcess keyring;
        keyring.start(QStringLiteral(PELMORA_SECRET_SERVICE_STANDIN), c.keyring);
        ASSERT_TRUE(keyring.waitForReadyRead(30000)) << keyring.readAllStandardError().toStdString();
        ASSERT_EQ(keyring.readLine().trimmed(), "ready");

        const QTemporaryDir home;
        KeepingRun keeping(environmentWithHome(home.path()), 4000);
        EXPECT_EQ(keeping.Where(), "secret-store-late");
        if (c.storedThere.empty())
            keyring.terminate(); // the keyring goes away without an answer
        EXPECT_TRUE(keeping.EndsWell()) << keeping.process.readAllStandardError().toStdString();
        keyring.terminate();
        keyring.waitForFinished(10000);
        EXPECT_EQ(keyring.readAllStandardOutput().trimmed().toStdString(), c.storedThere);
    }
}

} // namespace
