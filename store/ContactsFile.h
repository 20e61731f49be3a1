#pragma once

#include <string>
#include <sys/types.h>

// Creates an empty contacts database at path, with the given permissions less the umask:
// the table contacts with its thirteen text columns and an index of its names. Refuses a
// path where anything exists already. Returns an empty string on success, otherwise the
// reason.
std::string CreateContactsFile(const std::string &path, mode_t permissions = 0644);

// The statements that make the table and its index, for tests that build unusual files.
extern const char *const ContactsTableSql;
