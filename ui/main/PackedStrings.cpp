#include "ui/main/PackedStrings.h"

#include <QStringDecoder>

PackedStrings::PackedStrings(const QStringList &texts)
{
    for (const QString &text : texts)
        append(text);
}

QStringView PackedStrings::at(qsizetype index) const
{
    const qsizetype begin = index == 0 ? 0 : m_ends[size_t(index - 1)];
    return QStringView(m_text).mid(begin, m_ends[size_t(index)] - begin);
}

void PackedStrings::append(QStringView text)
{
    m_text.append(text);
    m_ends.push_back(m_text.size());
}

namespace {

bool isAscii(QByteArrayView text)
{
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

} // namespace

bool PackedStrings::appendUtf8(QByteArrayView text)
{
    bool valid = true;
    // Keys and most names are ASCII, which widens byte for byte, several times faster than
    // decoding.
    if (isAscii(text)) {
        m_text.append(QLatin1StringView(text.data(), text.size()));
    } else {
        // A decoder for each text, so that nothing carries over, and a leading byte order
        // mark kept as a character (QString::fromUtf8 would drop it), as TextFromUtf8 does.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const qsizetype start = m_text.size();
        m_text.resize(start + text.size()); // never fewer bytes of UTF-8 than units of UTF-16
        const QChar *end = decoder.appendToBuffer(m_text.data() + start, text);
        m_text.truncate(end - m_text.constData());
        valid = !decoder.hasError();
    }
    m_ends.push_back(m_text.size());
    return valid;
}
