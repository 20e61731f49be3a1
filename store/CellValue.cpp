/*
 * Builds CellValue cells of text, bytes, integer or real, and converts between QString and UTF-8
 * for them. Before encoding, unpaired surrogates become U+FFFD, so the text bytes are always
 * well-formed UTF-8.
 */
#include "store/CellValue.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

CellValue CellValue::FromText(const QString &text)
{
    return FromBytes(Text, WellFormedUtf8(text));
}

// Text without surrogates, nearly all text, is encoded straight into out's room.
void AppendWellFormedUtf8(QByteArray &out, const QString &text)
{
    // Only a string containing a surrogate takes the copy-and-replace path.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
        out += WellFormedUtf8(text);
        return;
    }
    const qsizetype at = out.size();
    // Three bytes per UTF-16 unit is the most UTF-8 needs for text without surrogates; the array
    // is then cut to what the encoder actually wrote.
    out.resize(at + 3 * text.size());
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    out.truncate(utf8.appendToBuffer(out.data() + at, text) - out.constData());
}

QByteArray WellFormedUtf8(const QString &text)
{
    QString wellFormed = text;
    for (qsizetype i = 0; i < wellFormed.size(); ++i) {
        // A valid high-low pair is kept and stepped over whole; any other surrogate, lone or out
        // of order, is replaced.
        if (wellFormed.at(i).isHighSurrogate() && i + 1 < wellFormed.size() && wellFormed.at(i + 1).isLowSurrogate())
            ++i;
        else if (wellFormed.at(i).isSurrogate())
            wellFormed[i] = QChar::ReplacementCharacter;
    }
    return wellFormed.toUtf8();
}

CellValue CellValue::FromBytes(Kind kind, QByteArray bytes)
{
    CellValue value;
    value.m_kind = kind;
    value.m_bytes = std::move(bytes);
    return value;
}

CellValue CellValue::FromInteger(qint64 integer)
{
    CellValue value;
    value.m_kind = Integer;
    value.m_integer = integer;
    return value;
}

CellValue CellValue::FromReal(double real)
{
    CellValue value;
    value.m_kind = Real;
    value.m_real = real;
    return value;
}

QString TextFromUtf8(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    // With a leading BOM, the decoder is told to convert it as a character rather than treat it as
    // a marker, so the returned text keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}
