/*
 * Runs RunPelmora in process to check three things: a start while another copy holds the
 * single-instance lock, where the contacts file is looked for, and what is shown when no folder
 * can hold the lock. StartupTest points XDG_RUNTIME_DIR at a temporary folder and restores it, and
 * boxes records the message boxes shown during a case. SecondStartTest adds a private D-Bus
 * session bus, on which the test offers a ComeToFrontService for a window of its own and so plays
 * the copy that runs.
 */
#include "app/ComeToFront.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "tests/Fixtures.h"
#include "PrivateSessionBus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Points the per-user lock at a folder of the test's own.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = qgetenv("XDG_RUNTIME_DIR");
        // The temporary folder becomes the runtime folder, so the test's lock and the program's
        // lock share it.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous); }

    QTemporaryDir runtime;
    QByteArray previous;
    BoxRecorder boxes;
};

} // namespace

TEST_F(StartupTest, ASecondCopyIsToldAndEndsWithZero)
{
    const SingleInstanceLock running;
    ASSERT_FALSE(running.AlreadyRunning());
    // The program returns 0 after a single Information box and makes no window.
    EXPECT_EQ(RunPelmora(*qApp), 0);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.first().caption, QStringLiteral("Information"));
    EXPECT_EQ(boxes.boxes.first().text, QStringLiteral("Pelmora is Already Run!"));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no window is made";
}

TEST_F(StartupTest, LooksBesideTheExecutableWhateverTheWorkingFolder)
{
    // The database is looked for beside the executable, so none may be there. A good database in
    // the working folder must be ignored, leaving the program to report an Error and create
    // nothing.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("contacts.dat"));
    ASSERT_FALSE(QFile::exists(beside)) << "the test needs no database beside the test program";
    const ContactsFolder elsewhere; // a good database in the working folder must not be used
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(elsewhere.Folder());
    EXPECT_EQ(RunPelmora(*qApp), 0);
    // The working folder is put back before the asserts, since a failing ASSERT would return
    // early.
    QDir::setCurrent(previousFolder);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.first().caption, QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(beside)) << "nothing is created";
}

namespace {

// A session bus of the test's own, on which the test plays the copy that runs.
class SecondStartTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // Cases are skipped where a private session bus cannot be started.
        if (!bus.Started())
            GTEST_SKIP() << "no private D-Bus session bus: " << bus.Failure().toStdString();
    }
    PrivateSessionBus bus;
};

} // namespace

TEST_F(SecondStartTest, TheRunningCopyComesToTheFrontAfterTheBox)
{
    const SingleInstanceLock running;
    ASSERT_FALSE(running.AlreadyRunning());
    // The running copy's window, minimised and behind another, offered on a connection of its own.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pelmora"));
    window.show();
    QWidget other;
    other.show();
    other.activateWindow();
    window.setWindowState(Qt::WindowMinimized);
    // The wait makes sure the window is minimised and the other one is active before the second
    // start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    const ComeToFrontService service(&window, QDBusConnection::connectToBus(bus.Address(), QStringLiteral("running")));

    bool windowWasBehindWhileTheBoxShowed = false;
    QStringList texts;
    const StandIn<MessageBoxHandler> box(SetMessageBoxHandler, [&](BoxKind, const QString &, const QString &text) {
        windowWasBehindWhileTheBoxShowed = window.isMinimized() && QApplication::activeWindow() == &other;
        texts << text;
        return IDOK;
    });
    EXPECT_EQ(RunPelmora(*qApp), 0);
    EXPECT_EQ(texts, QStringList{QStringLiteral("Pelmora is Already Run!")});
    EXPECT_TRUE(windowWasBehindWhileTheBoxShowed);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
}

// A running copy that offers nothing on the bus (an older one, or one started before the bus).
TEST_F(SecondStartTest, ASecondStartWithoutACopyOnTheBusStillSaysSoAndEnds)
{
    // No service is offered on the bus, yet the second start still shows its box, ends with 0 and
    // makes no window.
    const SingleInstanceLock running;
    EXPECT_EQ(RunPelmora(*qApp), 0);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Pelmora is Already Run!")});
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(StartupTest, AFolderThatCannotHoldTheLockIsReportedAndTheProgramGoesOn)
{
    QTemporaryDir cache;
    const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // The runtime folder is opened to its group, and in the cache folder pelmora is a plain file,
    // so neither folder can hold the lock.
    QFile::setPermissions(runtime.path(), QFile::Permissions(0x7770)); // open to its group
    QFile(QDir(cache.path()).filePath(QStringLiteral("pelmora"))).open(QIODevice::WriteOnly); // a file, not a folder
    EXPECT_EQ(RunPelmora(*qApp), 0);
    // Restored before the asserts, which may return early.
    qputenv("XDG_CACHE_HOME", previousCache);
    // Two boxes are expected: an error report naming both folders with their reasons, then the
    // usual Error from opening the contacts, showing that the program went on.
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes.at(0).kind, BoxKind::ErrorReport);
    EXPECT_EQ(boxes.boxes.at(0).text,
              QStringLiteral("Pelmora cannot make sure that only one copy of it runs: %1: open to other users; %2/pelmora: "
                             "not a folder.")
                  .arg(runtime.path(), cache.path()));
    EXPECT_EQ(boxes.boxes.at(1).caption, QStringLiteral("Error")) << "then it opens the contacts as ever";
}
