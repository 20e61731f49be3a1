#pragma once

#include <QString>

// What of the way the table contacts is made the contact list's order depends on, read
// from the file each time the list is read: another program may have changed it.
struct ListShape {
    // How SQLite orders the rows by name in this file, as far as the program can follow it.
    enum class Ties {
        Unknown,      // left to the engine
        Rowid,        // equal names in the table's order
        KeyThenRowid, // equal names by key: the index of (contactname, pkcontact)
    };

    // Each row's rowid can be read: a table with rowids and no column of that name.
    bool rowids = false;
    // The engine sorts the whole table to order it by name, keeping the table's order among
    // equal names: the same sort in memory is quicker.
    bool sortsTable = false;
    Ties ties = Ties::Unknown;
    // Only the key is unique: no statement of the program can replace (and so delete) other
    // rows unseen, so that the rows it changed are the rows it counts.
    bool onlyKeyUnique = false;
};

// Throws DatabaseError when the file cannot be read.
ListShape ReadListShape(const QString &connectionName);

// How far the file has changed: compared before and after a command, it tells whether the
// command's one statement alone changed it.
struct FileChanges {
    qint64 rows = 0;        // changed by this connection since it opened
    qint64 fileVersion = 0; // changes with every commit of another connection
};

// Throws DatabaseError when the file cannot be read.
FileChanges ReadFileChanges(const QString &connectionName);
