#include "vcard/ImportSummary.h"

namespace {

// More line numbers would make a box no one reads.
constexpr int ListedLines = 10;

} // namespace

QString Counted(qint64 count, const char *one, const char *many)
{
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

void ImportSummary::Imported(const QString &key, int binaryLeftOut)
{
    if (m_imported++ == 0)
        m_firstKey = key;
    m_binaryLeftOut += binaryLeftOut;
}

void ImportSummary::Unreadable(qint64 line)
{
    if (m_unreadable++ < ListedLines)
        m_unreadableLines << line;
}

QString ImportSummary::Text() const
{
    QStringList lines = {QStringLiteral("Imported ") + Counted(m_imported, "contact.", "contacts.")};
    if (m_unreadable > 0) {
        QStringList numbers;
        for (const qint64 line : m_unreadableLines)
            numbers << QString::number(line);
        const QString more = m_unreadable > ListedLines
            ? QStringLiteral(" and %1 more").arg(m_unreadable - ListedLines) : QString();
        lines << Counted(m_unreadable, "card could not be read: line ", "cards could not be read: lines ")
                + numbers.join(QStringLiteral(", ")) + more + u'.';
    }
    if (m_binaryLeftOut > 0)
        lines << Counted(m_binaryLeftOut, "picture or other binary value was left out.",
                         "pictures or other binary values were left out.");
    if (!m_unknownCharsets.isEmpty())
        lines << (m_unknownCharsets.size() == 1 ? QStringLiteral("The unknown character set %1 was read as UTF-8.")
                                                : QStringLiteral("The unknown character sets %1 were read as UTF-8."))
                     .arg(m_unknownCharsets.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

QString ImportSummary::KeptText() const
{
    return Counted(m_kept, "contact was", "contacts were") + QStringLiteral(" imported before it.");
}
