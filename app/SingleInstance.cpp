#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the folder, readable by its owner only, unless it exists; then makes sure that it
// is a folder of the user's own, not a link, that no one else may enter, so that no other
// user can have put a lock into it.
bool isPrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    return ::lstat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 077) == 0;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString &path)
{
    // A lock that cannot be had at all must not keep the user out of the program.
    if (path.isEmpty())
        return;
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat status {};
    if (m_fd >= 0 && (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid())) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        m_alreadyRunning = errno == EWOULDBLOCK;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SingleInstanceLock::DefaultPath()
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(QStringLiteral("Pelmora.lock"));
    const QString folder = QDir::temp().filePath(QStringLiteral("Pelmora-%1").arg(::getuid()));
    return isPrivateFolder(folder) ? QDir(folder).filePath(QStringLiteral("Pelmora.lock")) : QString();
}
