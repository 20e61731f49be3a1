#include "app/SingleInstance.h"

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
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Pelmora.lock"));
    {
        const SingleInstanceLock first(path);
        EXPECT_FALSE(first.AlreadyRunning());
        const SingleInstanceLock second(path);
        EXPECT_TRUE(second.AlreadyRunning());
    }
    const SingleInstanceLock afterwards(path);
    EXPECT_FALSE(afterwards.AlreadyRunning());
}

TEST(SingleInstance, AHolderKilledOutrightLeavesNoLock)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Pelmora.lock"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const SingleInstanceLock held(path);
        const char byte = held.AlreadyRunning() ? 'n' : 'y';
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    EXPECT_TRUE(SingleInstanceLock(path).AlreadyRunning());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(SingleInstanceLock(path).AlreadyRunning());
    ::close(ready[0]);
    ::close(ready[1]);
}

namespace {

// Without XDG_RUNTIME_DIR, and with a temporary folder of the test's own in place of the
// system's, in which another user may have put things first.
class LockFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        previousTemp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        qputenv("TMPDIR", previousTemp);
    }
    QString InTemp(const QString &name) const { return QDir(temp.path()).filePath(name); }
    // Where the program keeps its lock without XDG_RUNTIME_DIR.
    QString UsersFolder() const { return InTemp(QStringLiteral("Pelmora-%1").arg(::getuid())); }

    QTemporaryDir temp;
    QByteArray previousRuntime;
    QByteArray previousTemp;
};

// A lock file held as another program holds it.
class HeldFile {
public:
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

} // namespace

TEST_F(LockFolderTest, WithoutARuntimeFolderTheLockLivesInAFolderOnlyTheUserMayEnter)
{
    const SingleInstanceLock first;
    EXPECT_FALSE(first.AlreadyRunning());
    EXPECT_TRUE(SingleInstanceLock().AlreadyRunning());
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(UsersFolder()).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());
}

// Whatever another user puts where the lock would be, the program still starts.
TEST_F(LockFolderTest, NothingAnotherUserPutsFirstHoldsTheLock)
{
    const struct {
        const char *name;
        std::function<std::unique_ptr<HeldFile>()> put;
    } cases[] = {
        {"the lock file of old, held", [this] {
             return std::make_unique<HeldFile>(InTemp(QStringLiteral("Pelmora-%1.lock").arg(::getuid())));
         }},
        {"a link to a folder with a held lock", [this] {
             QDir().mkpath(InTemp(QStringLiteral("theirs")));
             QFile::link(InTemp(QStringLiteral("theirs")), UsersFolder());
             return std::make_unique<HeldFile>(InTemp(QStringLiteral("theirs/Pelmora.lock")));
         }},
        {"a folder open to everyone, with a held lock", [this] {
             QDir().mkpath(UsersFolder());
             QFile::setPermissions(UsersFolder(), QFile::Permissions(0x7777));
             return std::make_unique<HeldFile>(QDir(UsersFolder()).filePath(QStringLiteral("Pelmora.lock")));
         }},
        {"a link in place of the lock file", [this] {
             ::mkdir(QFile::encodeName(UsersFolder()).constData(), 0700);
             QFile::link(InTemp(QStringLiteral("theirs.lock")), QDir(UsersFolder()).filePath(QStringLiteral("Pelmora.lock")));
             return std::make_unique<HeldFile>(InTemp(QStringLiteral("theirs.lock")));
         }},
    };
    for (const auto &c : cases) {
        temp.remove();
        ASSERT_TRUE(QDir().mkpath(temp.path()));
        const std::unique_ptr<HeldFile> held = c.put();
        EXPECT_FALSE(SingleInstanceLock().AlreadyRunning()) << c.name;
    }
}

TEST_F(LockFolderTest, AFolderOfAnotherUserWithAHeldLockDoesNotHoldTheLock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_EQ(::mkdir(QFile::encodeName(UsersFolder()).constData(), 0700), 0);
    const HeldFile held(QDir(UsersFolder()).filePath(QStringLiteral("Pelmora.lock")));
    ASSERT_EQ(::chown(QFile::encodeName(UsersFolder()).constData(), 65534, 65534), 0);
    EXPECT_FALSE(SingleInstanceLock().AlreadyRunning());
}
