#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// How a value's bytes in a file become text and back: quoted-printable, character sets and
// the backslash escapes.
namespace ValueEncoding {

// "=XX" becomes the byte XX; an "=" that starts no such pair stays as it is.
QByteArray DecodeQuotedPrintable(QByteArrayView encoded);

// Text from bytes in the named character set (any letter case, common aliases). An empty
// name means UTF-8. A name this program does not know is read as UTF-8 too, and the result
// says so. Bytes that are not valid in the set become U+FFFD.
struct Decoded {
    QString text;
    bool knownCharset = true;
};
Decoded DecodeCharset(QByteArrayView bytes, const QString &charset);

// Splits at the semicolons that no backslash escapes and resolves the escapes in each part:
// \\ \; \, always, and \n \N (a line break) when lineBreakEscapes is set; a backslash before
// any other character is kept with it.
QStringList SplitComponents(const QString &value, bool lineBreakEscapes);

// Appends the text in UTF-8.
void AppendUtf8(QByteArray &out, QStringView text);

// Appends the text in UTF-8 with \ ; , and line breaks (CR LF, LF or CR) escaped.
void AppendEscaped(QByteArray &out, const QString &text);

} // namespace ValueEncoding
