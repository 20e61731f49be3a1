/*
 * Builds the awkward strings the tests write and read back, and the means to see what SQLite
 * actually stored. HostileValues gives each fragment alone, then a few fixed extremes, then forty
 * mixes drawn from a seeded generator, so every run of a build gets the same list. StoredBytes
 * gives the bytes a stored value must equal. StoredCells reads every cell of the contacts table
 * raw, with its SQLite type, for comparison against those bytes.
 */
#include "tests/HostileValues.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>

namespace {

QList<QString> fragments()
{
    QList<QString> pieces = {
        QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("\""), QStringLiteral("%s"), QStringLiteral("%1 %%"),
        QStringLiteral("?"), QStringLiteral("?1"), QStringLiteral(":key @key $key"), QStringLiteral("\\' \\n"),
        QStringLiteral("'; drop table contacts; --"), QStringLiteral("' or '1'='1"), QStringLiteral("',address=' where 1 --"),
        QStringLiteral("'||char(0)||'"), QStringLiteral("/* */"), QStringLiteral("王小明 Ελένη محمد"),
        QStringLiteral("😀"), QStringLiteral("👩‍👩‍👧"), QStringLiteral("🇮🇪"), QStringLiteral("\u200f\u200e\u202e\u2066\u2069"),
        QStringLiteral("\u00a0"), QStringLiteral("\u202f\ufeff"), QStringLiteral("\u2028"), QStringLiteral("\u2029"),
        QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r\r\n"), QStringLiteral("  padded  "),
        QString(QChar(0xD83D)), QString(QChar(0xDE00)), QString(QChar(0xDBFF)) + QStringLiteral("x"),
        QString(QChar(0)), QString(500, QChar(0)), QString(2000, QChar(0)),
    };
    // Each C0 control from 0x01 to 0x1f; NUL is already in the list, alone and in runs.
    for (ushort control = 1; control < 0x20; ++control)
        pieces << QString(QChar(control));
    // DEL and each C1 control, 0x7f to 0x9f.
    for (ushort control = 0x7f; control < 0xa0; ++control)
        pieces << QString(QChar(control));
    return pieces;
}

} // namespace

QList<QString> HostileValues()
{
    QList<QString> values = fragments();
    // A null string, 39 'A's followed by a lone high surrogate, and 100,000 repeats of one
    // character.
    values << QString() << QString(39, QLatin1Char('A')) + QChar(0xD83D) << QString(100000, QChar(0x6C49));
    // The fixed seed makes the mixes the same on each run of one build.
    std::mt19937 random(20240611);
    const QList<QString> pieces = fragments();
    // Picks an index from 0 to size-1 inclusive.
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    std::uniform_int_distribution<int> length(2, 8);
    for (int i = 0; i < 40; ++i) {
        QString mixed;
        // Each mix joins 2 to 8 fragments, so it can place e.g. a lone high surrogate just before
        // a quote.
        for (int n = length(random); n > 0; --n)
            mixed += pieces.at(pick(random));
        values << mixed;
    }
    return values;
}

// Built unit by unit: QString::fromUcs4 would take a leading U+FEFF for a byte-order mark
// and drop it.
QByteArray StoredBytes(const QString &value)
{
    QString wellFormed;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A high surrogate keeps its partner only when a low one follows; e.g. D83D DE00 stays,
        // while D83D followed by 'x' gives U+FFFD then 'x'.
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            wellFormed.append(c).append(value.at(i + 1));
            ++i;
        } else {
            wellFormed.append(c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c);
        }
    }
    return wellFormed.toUtf8();
}

QMap<QByteArray, QMap<QString, StoredCell>> StoredCells(const QString &databasePath)
{
    QMap<QByteArray, QMap<QString, StoredCell>> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << databasePath.toStdString();
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "select * from contacts", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QMap<QString, StoredCell> row;
        QByteArray key;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The type is taken before the bytes are read, because reading them as a blob may
            // convert the value.
            const int type = sqlite3_column_type(statement, i);
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
            StoredCell cell{type, QByteArray(bytes, sqlite3_column_bytes(statement, i))};
            const QString column = QString::fromUtf8(sqlite3_column_name(statement, i));
            // Rows are keyed by the raw bytes of pkcontact; of two rows with the same key bytes,
            // only the later is kept.
            if (column == QLatin1String("pkcontact"))
                key = cell.bytes;
            row.insert(column, cell);
        }
        rows.insert(key, row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Shows the type, the full size, and at most the first 60 bytes as spaced hex.
void PrintTo(const StoredCell &cell, std::ostream *out)
{
    *out << "type " << cell.type << ", " << cell.bytes.size() << " bytes " << cell.bytes.left(60).toHex(' ').toStdString();
}
