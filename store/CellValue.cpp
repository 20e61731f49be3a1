#include "store/CellValue.h"

CellValue CellValue::FromText(const QString &text)
{
    QString wellFormed = text;
    for (qsizetype i = 0; i < wellFormed.size(); ++i) {
        if (wellFormed.at(i).isHighSurrogate() && i + 1 < wellFormed.size() && wellFormed.at(i + 1).isLowSurrogate())
            ++i;
        else if (wellFormed.at(i).isSurrogate())
            wellFormed[i] = QChar::ReplacementCharacter;
    }
    return FromBytes(Text, wellFormed.toUtf8());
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
