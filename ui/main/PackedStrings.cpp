#include "ui/main/PackedStrings.h"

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

void PackedStrings::reserve(qsizetype count)
{
    m_ends.reserve(size_t(count));
}

QStringList PackedStrings::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        texts << at(i).toString();
    return texts;
}
