#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A real CardDAV server run by a test as a process of its own on a free loopback port, with
// its files in a temporary folder; stopped when the object goes. Started() is false, with
// the reason in Failure(), where the server cannot start (its package is missing).
class DavServerProcess {
public:
    DavServerProcess(const DavServerProcess &) = delete;
    DavServerProcess &operator=(const DavServerProcess &) = delete;
    ~DavServerProcess();

    bool Started() const { return m_failure.isEmpty(); }
    QString Failure() const { return m_failure; }
    // http://127.0.0.1:PORT/
    QUrl Root() const;
    QString Folder() const { return m_dir.path(); }

protected:
    DavServerProcess();
    // Starts the program and waits until its port takes connections.
    void start(const QString &program, const QStringList &arguments);
    QString port() const { return QString::number(m_port); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_failure;
};

// Radicale 3 with htpasswd logins (plain passwords) and owner-only rights.
class RadicaleServer : public DavServerProcess {
public:
    // Users as "name:password" lines.
    explicit RadicaleServer(const QStringList &users);
};

// Xandikos without logins, with its default address book at /user/contacts/addressbook/.
class XandikosServer : public DavServerProcess {
public:
    XandikosServer();
};

// What `curl` did as another device: the status line's code, the ETag header, the body.
struct CurlResult {
    int status = 0;
    QByteArray etag;
    QByteArray body;
};

// A request by curl, a client other than Pelmora, standing in for a second device. `user`
// as "name:password"; empty for none.
CurlResult Curl(const QByteArray &method, const QUrl &url, const QString &user, const QByteArray &body = {},
                const QStringList &headers = {});
