/*
 * Checks SingleInstanceLock: a second holder in the same folder is told that a copy already runs,
 * and the lock ends with its holder even when the holder is killed. It also checks which folder
 * holds the lock. LockFolderTest points XDG_RUNTIME_DIR and XDG_CACHE_HOME into a fresh temporary
 * folder for each case and restores them afterwards, while HeldFile takes an exclusive flock on a
 * path to play a lock held by another program. When the runtime folder is unfit, the lock is
 * expected in the cache folder's pelmora folder, and Failure gives a reason only when neither
 * folder can hold it.
 */
#include "app/SingleInstance.h"
#include "tests/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SingleInstance, ASecondHolderIsToldAndTheLockFreesWithItsHolder)
{
    QTemporaryDir dir;
    {
        // Both locks live in the same scope, so the second sees the first still held; leaving the
        // scope frees the lock for afterwards.
        const SingleInstanceLock first({dir.path()});
        EXPECT_FALSE(first.AlreadyRunning());
        EXPECT_EQ(first.Failure(), QString());
        const SingleInstanceLock second({dir.path()});
        EXPECT_TRUE(second.AlreadyRunning());
    }
    const SingleInstanceLock afterwards({dir.path()});
    EXPECT_FALSE(afterwards.AlreadyRunning());
}

TEST(SingleInstance, AHolderKilledOutrightLeavesNoLock)
{
    QTemporaryDir dir;
    // The pipe lets the child report that it holds the lock before the parent checks, so the check
    // cannot race the child's start.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, writes y if the lock was free, then waits in pause until it is
    // killed. The lock is therefore let go only when the process ends.
    if (child == 0) {
        const SingleInstanceLock held({dir.path()});
        const char byte = held.AlreadyRunning() ? 'n' : 'y';
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    // A lock made and dropped at once by the parent must see the child's lock.
    EXPECT_TRUE(SingleInstanceLock({dir.path()}).AlreadyRunning());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // After SIGKILL and waitpid the child is gone without running destructors, so only the system
    // releasing its files can have freed the lock.
    EXPECT_FALSE(SingleInstanceLock({dir.path()}).AlreadyRunning());
    ::close(ready[0]);
    ::close(ready[1]);
}

namespace {

// A lock file held as another program holds it.
class HeldFile {
public:
    // O_CREAT makes the file when it is missing. A failed non-blocking exclusive flock is recorded
    // as a test failure, not thrown.
    explicit HeldFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0) << path.toStdString();
    }
    ~HeldFile() { ::close(m_fd); }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

private:
    int m_fd;
};

// The user's runtime and cache folders in a temporary folder of the test's own, where
// another user may have put things first.
class LockFolderTest : public ::testing::Test {
protected:
    // The previous values are kept so that TearDown can put them back for later tests.
    void SetUp() override
    {
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        previousCache = qgetenv("XDG_CACHE_HOME");
        NewFolders();
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        qputenv("XDG_CACHE_HOME", previousCache);
    }
    // Empty folders for the next case: the runtime folder named but not made.
    void NewFolders()
    {
        // Replacing temp deletes the previous case's temporary folder and its contents.
        temp = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(InTemp(QStringLiteral("cache"))));
    }
    QString InTemp(const QString &name) const { return QDir(temp->path()).filePath(name); }
    QString Runtime() const { return InTemp(QStringLiteral("run")); }
    QString RuntimeLock() const { return InTemp(QStringLiteral("run/Pelmora.lock")); }
    QString CacheFolder() const { return InTemp(QStringLiteral("cache/pelmora")); }
    // The umask can narrow mkdir's mode, so chmod then sets mode exactly. Because ASSERT sits in a
    // void function, a failure ends only MakeFolder, not the calling test.
    static void MakeFolder(const QString &path, mode_t mode)
    {
        ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0) << path.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    std::unique_ptr<QTemporaryDir> temp;
    QByteArray previousRuntime;
    QByteArray previousCache;
};

} // namespace

TEST_F(LockFolderTest, TheRuntimeFolderHoldsTheLockWhenItCan)
{
    MakeFolder(Runtime(), 0700);
    const SingleInstanceLock first;
    EXPECT_FALSE(first.AlreadyRunning());
    EXPECT_EQ(first.Failure(), QString());
    EXPECT_TRUE(SingleInstanceLock({Runtime()}).AlreadyRunning());
    EXPECT_FALSE(QFile::exists(CacheFolder())) << "nothing is made where it is not needed";
}

// Every copy that finds the runtime folder unfit goes on to the same lock in the user's
// cache folder, and nothing put in the runtime folder counts as a copy that runs.
TEST_F(LockFolderTest, ARuntimeFolderThatCannotHoldTheLockSendsEveryCopyToTheCacheFolder)
{
    // Each case makes the runtime folder unfit in its own way and may return a lock held in it or
    // through it. The returned HeldFile lives for that loop iteration, so the lock stays held
    // while both copies start.
    const struct {
        const char *name;
        std::function<std::unique_ptr<HeldFile>()> put;
    } cases[] = {
        {"no runtime folder named", [] {
             // Unsetting the variable leaves no runtime folder named; the next NewFolders or
             // TearDown sets it again.
             qunsetenv("XDG_RUNTIME_DIR");
             return nullptr;
         }},
        {"a file in place of the folder", [this] {
             QFile file(Runtime());
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return nullptr;
         }},
        {"a folder open to its group, with a held lock", [this] {
             MakeFolder(Runtime(), 0770);
             return std::make_unique<HeldFile>(RuntimeLock());
         }},
        {"a folder open to everyone, with a held lock", [this] {
             MakeFolder(Runtime(), 0777);
             return std::make_unique<HeldFile>(RuntimeLock());
         }},
        {"a link to a folder with a held lock", [this] {
             MakeFolder(InTemp(QStringLiteral("theirs")), 0700);
             QFile::link(InTemp(QStringLiteral("theirs")), Runtime());
             return std::make_unique<HeldFile>(InTemp(QStringLiteral("theirs/Pelmora.lock")));
         }},
        {"a link in place of the lock file", [this] {
             MakeFolder(Runtime(), 0700);
             QFile::link(InTemp(QStringLiteral("theirs.lock")), RuntimeLock());
             return std::make_unique<HeldFile>(InTemp(QStringLiteral("theirs.lock")));
         }},
        {"a folder in place of the lock file", [this] {
             MakeFolder(Runtime(), 0700);
             MakeFolder(RuntimeLock(), 0700);
             return nullptr;
         }},
    };
    // NewFolders at the top gives each case empty folders and sets both variables again, undoing
    // the previous case's changes.
    for (const auto &c : cases) {
        NewFolders();
        const std::unique_ptr<HeldFile> held = c.put();
        const SingleInstanceLock first;
        EXPECT_FALSE(first.AlreadyRunning()) << c.name;
        EXPECT_EQ(first.Failure(), QString()) << c.name;
        // The second copy must find the first in the cache folder, which must have been made with
        // mode 0700.
        EXPECT_TRUE(SingleInstanceLock().AlreadyRunning()) << c.name << ": the second copy finds the first";
        EXPECT_TRUE(QFile::exists(QDir(CacheFolder()).filePath(QStringLiteral("Pelmora.lock")))) << c.name;
        EXPECT_EQ(FileMode(CacheFolder()), 0700) << c.name;
    }
}

TEST_F(LockFolderTest, WhenNoFolderCanHoldTheLockTheCopyRunsAndKnowsWhy)
{
    // Both folders exist but are open to their group, so a held lock in the cache folder must not
    // count as a running copy. Failure names each folder with its reason, joined by a semicolon.
    MakeFolder(Runtime(), 0770);
    MakeFolder(InTemp(QStringLiteral("cache")), 0700);
    MakeFolder(CacheFolder(), 0750);
    const HeldFile held(QDir(CacheFolder()).filePath(QStringLiteral("Pelmora.lock")));
    const SingleInstanceLock lock;
    EXPECT_FALSE(lock.AlreadyRunning());
    EXPECT_EQ(lock.Failure(), QStringLiteral("%1: open to other users; %2: open to other users").arg(Runtime(), CacheFolder()));
}

TEST_F(LockFolderTest, AFolderOfAnotherUserWithAHeldLockDoesNotHoldTheLock)
{
    // Only root can give a folder to another user, so the case is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    MakeFolder(Runtime(), 0700);
    const HeldFile held(RuntimeLock());
    // The runtime folder now belongs to another user while its lock is held. The copy must ignore
    // it and hold the lock in the cache folder without reporting a failure.
    ASSERT_EQ(::chown(QFile::encodeName(Runtime()).constData(), 65534, 65534), 0);
    const SingleInstanceLock lock;
    EXPECT_FALSE(lock.AlreadyRunning());
    EXPECT_EQ(lock.Failure(), QString()) << "the cache folder holds it";
}
