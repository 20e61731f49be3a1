#pragma once

#include <QString>
#include <QStringList>

// A per-user lock named after the product. It is held from construction until the process
// ends, however it ends: the system drops it with the process, so a copy that died leaves
// none behind. The lock lives in the first of its folders that can hold it: a folder of the
// user's own, never reached through a link, that no one else may enter, holding a regular
// file of the user's own. Every copy walks the same folders in the same order, so a folder
// that cannot hold the lock sends each of them on to the same next one.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QStringList &folders = DefaultFolders());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // True when another process of this user holds the lock.
    bool AlreadyRunning() const { return m_alreadyRunning; }
    // Why no folder could hold the lock, one reason a folder; empty when one could.
    QString Failure() const { return m_failure; }

    // $XDG_RUNTIME_DIR, where the desktop keeps what lives as long as the session, then the
    // pelmora folder of the user's cache folder, made when missing.
    static QStringList DefaultFolders();

private:
    // Holds the lock in the folder, learns that another process holds it, or returns why the
    // folder cannot hold it.
    QString lockIn(const QString &folder);

    int m_fd = -1;
    bool m_alreadyRunning = false;
    QString m_failure;
};
