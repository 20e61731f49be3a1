#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// pelmora --query [--no-header] TEXT: the address book as mail programs in a terminal ask
// it for addresses (mutt's and neomutt's query_command, aerc's address-book-cmd). Prints the
// contacts that TEXT finds by the Find dialog's rules, one line for each e-mail address: the
// address, a tab, the name, a tab, and the label and value of the other field that held the
// text, if any; with a first line of text before them unless --no-header. Reads the
// contacts.dat of contactsFolder read-only, and needs no display and no lock.
//
// Whether the program's arguments ask for a query, told before any application object exists.
bool IsQuery(int argc, char *argv[]);
// The exit status: 0 when an address was printed, 1 when none was found, 2 when the file or
// the arguments were wrong (told on error).
int RunQuery(const QStringList &arguments, const QString &contactsFolder, FILE *out, FILE *error);
