#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes the folder, entered by its owner only, unless it exists; then makes sure that it is
// a folder of the user's own, not a link, that no one else may enter (not even its group),
// so that no other user can have put a lock into it. Empty when it is, else why not.
QString privateFolderFault(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).path());
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return systemReason();
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return systemReason();
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("not a folder");
    if (status.st_uid != ::getuid())
        return QStringLiteral("another user's folder");
    if ((status.st_mode & 077) != 0)
        return QStringLiteral("open to other users");
    return QString();
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QStringList &folders)
{
    QStringList faults;
    for (const QString &folder : folders) {
        const QString fault = lockIn(folder);
        if (fault.isEmpty())
            return;
        faults << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), fault);
    }
    m_failure = faults.isEmpty() ? QStringLiteral("no folder to hold it") : faults.join(QStringLiteral("; "));
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SingleInstanceLock::lockIn(const QString &folder)
{
    const QString folderFault = privateFolderFault(folder);
    if (!folderFault.isEmpty())
        return folderFault;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("Pelmora.lock")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return systemReason();
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()) {
        ::close(fd);
        return QStringLiteral("Pelmora.lock is not a file of the user's own");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        const QString reason = systemReason();
        ::close(fd);
        if (lockError != EWOULDBLOCK)
            return reason;
        m_alreadyRunning = true;
        return QString();
    }
    m_fd = fd;
    return QString();
}

QStringList SingleInstanceLock::DefaultFolders()
{
    QStringList folders;
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty())
        folders << runtime;
    // The generic location follows $XDG_CACHE_HOME, as the contacts' folder follows
    // $XDG_DATA_HOME.
    folders << QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/pelmora");
    return folders;
}
