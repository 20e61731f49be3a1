#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <ostream>

// Values that have broken, altered or been altered by statements and edit controls: quotes,
// format and parameter markers, runs of NUL up to 2,000, every control character, lone
// surrogates, emoji, direction marks, no-break spaces, line and paragraph separators, lone
// CR and LF, SQL text and 100,000 characters; each alone, then mixed from a fixed seed.
QList<QString> HostileValues();

// What a text value must be stored as: UTF-8 with each lone surrogate as U+FFFD.
QByteArray StoredBytes(const QString &value);

// One cell read back through SQLite's own API.
struct StoredCell {
    int type; // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB
    QByteArray bytes;
    bool operator==(const StoredCell &other) const { return type == other.type && bytes == other.bytes; }
};
// The cells of every row of a contacts file, by key, then by column name.
QMap<QByteArray, QMap<QString, StoredCell>> StoredCells(const QString &databasePath);

// Readable failure messages.
void PrintTo(const StoredCell &cell, std::ostream *out);
