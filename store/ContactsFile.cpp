#include "store/ContactsFile.h"

#include "store/ContactTable.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Every column holds text. The list sorts by the name, which compares without regard to
// letter case, as the address book always has. The index holds the two columns the contact
// list reads, in the list's order, so that the list is read from it in a few pages without
// a sort. Files made elsewhere may lack it; the program reads them the same, only slower.
const std::string &tableSql()
{
    static const std::string sql = [] {
        std::string text = std::string("create table contacts (") + KeyColumn + " TEXT primary key";
        for (const ContactField &field : ContactFields) {
            text += std::string(", ") + field.column + " TEXT";
            if (&field == &NameField)
                text += " collate nocase";
        }
        return text + ");create index contacts_by_name on contacts (" + NameField.column + ", " + KeyColumn + ")";
    }();
    return sql;
}

} // namespace

const char *const ContactsTableSql = tableSql().c_str();

std::string CreateContactsFile(const std::string &path, mode_t permissions)
{
    // Claiming the name with O_EXCL first means an existing file is never opened, let alone
    // changed, even if it appears between a check and the creation.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd < 0) {
        if (errno == EEXIST)
            return path + " exists already; it is left as it is";
        return path + ": " + std::strerror(errno);
    }
    ::close(fd);

    sqlite3 *db = nullptr;
    std::string failure;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, ContactsTableSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        failure = path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    if (!failure.empty())
        ::unlink(path.c_str());
    return failure;
}
