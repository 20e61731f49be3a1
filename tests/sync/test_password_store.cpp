// The password in a real Secret Service (gnome-keyring on a private session bus), and in
// memory where no secret store answers.
#include "sync/PasswordStore.h"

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

// First: once the secret store has been reached, the process keeps its connection to it.
TEST(PasswordStore, WithoutASecretStoreThePasswordIsKeptInMemoryForTheRun)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const QString account = PasswordStore::AccountName(QStringLiteral("alice"), QStringLiteral("https://dav.example.org"));
    EXPECT_FALSE(PasswordStore::Keep(account, QStringLiteral("in-memory"), true));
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
    EXPECT_TRUE(PasswordStore::Keep(account, QStringLiteral("s3cret-remembered"), true));
    // Another process, as after a restart, finds it in the keyring.
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), account});
    lookup.waitForFinished(10000);
    const QByteArray found = lookup.readAllStandardOutput() + lookup.readAllStandardError();
    if (lookup.error() == QProcess::FailedToStart)
        GTEST_SKIP() << "secret-tool (libsecret-tools) is missing";
    EXPECT_TRUE(found.contains("s3cret-remembered")) << found.toStdString();

    PasswordStore::Forget(account);
    EXPECT_EQ(PasswordStore::Find(account), QString());
}

} // namespace
