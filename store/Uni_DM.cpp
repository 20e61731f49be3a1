#include "store/Uni_DM.h"

#include "resources/Glyphs.h"
#include "store/DatabaseError.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TDM_Main *DM_Main = nullptr;

namespace {

QString uniqueConnectionName()
{
    static int serial = 0;
    return QStringLiteral("ADOConn%1").arg(++serial);
}

// SQLite takes an empty file for a valid empty database, so a file that does not begin
// with the database header is refused before SQLite sees it; so is anything but a regular
// file (a link to one is followed), which opening or reading could wait on for ever, as on
// a FIFO. Truncation and damage are SQLite's to find, at the probe below: it also knows
// when a journal beside the file puts things right. Throws DatabaseError with the reason.
void checkDatabaseHeader(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw DatabaseError(QString::fromLocal8Bit(std::strerror(errno)));
    static const char Header[] = "SQLite format 3"; // 16 bytes with the closing NUL
    char start[sizeof Header];
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const bool found = regular && ::read(fd, start, sizeof start) == ssize_t(sizeof start)
        && std::memcmp(start, Header, sizeof start) == 0;
    ::close(fd);
    if (!found)
        throw DatabaseError(regular ? QStringLiteral("file is not a database") : QStringLiteral("not a regular file"));
}

// The file keeps the journal mode it has: the rollback journal for files this program's
// tool made, so that contacts.dat alone holds every saved change whenever no statement
// runs (users copy, back up and mail that one file), and a read-only file or folder opens.
// The price is a few disk flushes per commit, 10 to 25 ms a row here; the imports, which
// store many rows, group them into few commits (BulkTransaction).
void connectTo(QSqlDatabase &db, const QString &path)
{
    db.close();
    checkDatabaseHeader(path);
    // mode=rw never creates the file; the URI form carries any character of the path.
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw DatabaseError(db.lastError().databaseText());
    // A file that is not a database opens fine and fails only at its first statement.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
        throw DatabaseError(probe.lastError().databaseText());
}

} // namespace

TDM_Main::TDM_Main(QObject *parent)
    : QObject(parent)
    , m_connectionName(uniqueConnectionName())
    , m_pub(std::make_unique<StaticQuery>(m_connectionName))
    , m_tmp(std::make_unique<StaticQuery>(m_connectionName))
    , qry_Pub(*m_pub)
    , qry_Tmp(*m_tmp)
{
    ADOConn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    ImgList = {Glyphs::Edit(), Glyphs::Add(), Glyphs::Delete(), Glyphs::Exit()};
    DM_Main = this;
}

TDM_Main::~TDM_Main()
{
    if (DM_Main == this)
        DM_Main = nullptr;
    qry_Pub.Close();
    qry_Tmp.Close();
    ADOConn.close();
    ADOConn = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// The box says what the engine or the system said, after the words every user knows.
bool OpenDatabase(const QString &path)
{
    try {
        connectTo(DM_Main->ADOConn, path);
        return true;
    } catch (const DatabaseError &error) {
        DM_Main->ADOConn.close();
        ShowError(QStringLiteral("连接数据库文件出错！\r\n\r\n数据库文件可能被改名或移动！\r\n\r\n%1: %2")
                      .arg(QDir::toNativeSeparators(path), error.message()));
        return false;
    }
}
