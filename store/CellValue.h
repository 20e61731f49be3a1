#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One value as SQLite stores it in a cell: its kind and its exact content, so that a value
// read from a row can be written back unchanged.
class CellValue {
public:
    enum Kind { Null, Integer, Real, Text, Blob };

    CellValue() = default; // NULL
    // Text as UTF-8 made here: SQLite's own UTF-16 reader would join a lone surrogate to
    // the next character, so a lone surrogate becomes U+FFFD and nothing else changes.
    static CellValue FromText(const QString &text);
    // Text or Blob with the bytes as they are, valid UTF-8 or not.
    static CellValue FromBytes(Kind kind, QByteArray bytes);
    static CellValue FromInteger(qint64 value);
    static CellValue FromReal(double value);

    Kind kind() const { return m_kind; }
    const QByteArray &bytes() const { return m_bytes; }
    qint64 integer() const { return m_integer; }
    double real() const { return m_real; }

private:
    Kind m_kind = Null;
    QByteArray m_bytes;
    qint64 m_integer = 0;
    double m_real = 0;
};

// The text's UTF-8 with each lone surrogate, which UTF-8 cannot hold, as U+FFFD.
QByteArray WellFormedUtf8(const QString &text);
// The same, appended to out.
void AppendWellFormedUtf8(QByteArray &out, const QString &text);

// Text from UTF-8 exactly as it is: unlike QString::fromUtf8, a leading U+FEFF is kept, since
// in a stored value it is a character like any other, not a mark of the encoding. Invalid
// bytes become U+FFFD.
QString TextFromUtf8(QByteArrayView utf8);
