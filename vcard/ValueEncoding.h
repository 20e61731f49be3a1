#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// How a value's bytes in a file become text and back: quoted-printable, character sets and
// the backslash escapes.
namespace ValueEncoding {

// "=XX" becomes the byte XX; an "=" that starts no such pair stays as it is.
QByteArray DecodeQuotedPrintable(QByteArrayView encoded);

// Text from bytes in a named character set: UTF-8 (also when no set is named), ISO-8859-1
// and Windows-1252 here, every other set the system's converter (iconv) knows through it,
// each converter opened once for all the values that name its set. A name that nothing knows
// is read as UTF-8 too, and the result says so. Bytes that are not valid in the set become
// U+FFFD.
struct Decoded {
    QString text;
    bool knownCharset = true;
};
class CharsetDecoder {
public:
    CharsetDecoder() = default;
    ~CharsetDecoder();
    CharsetDecoder(const CharsetDecoder &) = delete;
    CharsetDecoder &operator=(const CharsetDecoder &) = delete;

    Decoded Decode(QByteArrayView bytes, const QString &charset);

private:
    struct Converter {
        QString name;
        void *handle; // an iconv_t, or null for a set the system does not know
    };
    void *converterFor(const QString &name);

    std::vector<Converter> m_converters; // the sets met most recently, a few
};

// Splits at the semicolons that no backslash escapes and resolves the escapes in each part:
// \\ \; \, always, and \n \N (a line break) when lineBreakEscapes is set; a backslash before
// any other character is kept with it.
QStringList SplitComponents(const QString &value, bool lineBreakEscapes);

// Appends the text in UTF-8.
void AppendUtf8(QByteArray &out, QStringView text);

// Appends the text in UTF-8 with \ ; , escaped, and line breaks (CR LF, LF or CR) as \n, or as
// CR LF where a value is quoted-printable (version 2.1 knows no escaped line break).
enum class LineBreaks { Escaped, AsCrLf };
void AppendEscaped(QByteArray &out, const QString &text, LineBreaks lineBreaks = LineBreaks::Escaped);

} // namespace ValueEncoding
