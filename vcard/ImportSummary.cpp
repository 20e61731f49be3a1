/*
 * Counts what an import does, card by card, and turns the counts into the lines shown at its end.
 * Added and Found both pass through took, which keeps the first key and sums the binary values
 * left out. Replaced only splits the found count: the unchanged contacts are the found less the
 * replaced. Unreadable counts every card but keeps only the first ten line numbers. KeptText
 * reports the count that Kept last copied from the added ones.
 */
#include "vcard/ImportSummary.h"

namespace {

// More line numbers would make a box no one reads.
constexpr int ListedLines = 10;

} // namespace

QString Counted(qint64 count, const char *one, const char *many)
{
    // Example: Counted(1, "contact", "contacts") gives "1 contact"; 0 and 2 both take the plural.
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

void ImportSummary::took(const QString &key, int binaryLeftOut)
{
    if (m_firstKey.isEmpty())
        m_firstKey = key;
    m_binaryLeftOut += binaryLeftOut;
}

void ImportSummary::Added(const QString &key, int binaryLeftOut)
{
    ++m_added;
    took(key, binaryLeftOut);
}

void ImportSummary::Found(const QString &key, int binaryLeftOut)
{
    ++m_found;
    took(key, binaryLeftOut);
}

void ImportSummary::Unreadable(qint64 line)
{
    // The count rises for every card, the list only while fewer than ten were counted before. With
    // 12 unreadable cards the list holds 10 numbers and Text adds " and 2 more".
    if (m_unreadable++ < ListedLines)
        m_unreadableLines << line;
}

void ImportSummary::SetUnknownCharsets(const QStringList &names, bool more)
{
    m_unknownCharsets = names;
    m_moreUnknownCharsets = more;
}

QString ImportSummary::Text() const
{
    QString imported = QStringLiteral("Imported ") + Counted(m_added + m_found, "contact", "contacts");
    // The breakdown appears only when some card named a contact already there. With 3 added, 5
    // found and 2 replaced it reads "Imported 8 contacts: 3 added, 2 replaced, 3 unchanged."
    if (m_found > 0) {
        QStringList parts;
        for (const auto &[count, what] : {std::pair{m_added, "added"}, {m_replaced, "replaced"},
                                          {m_found - m_replaced, "unchanged"}}) {
            if (count > 0)
                parts << QString::number(count) + u' ' + QLatin1String(what);
        }
        imported += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    QStringList lines = {imported + u'.'};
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
    if (!m_unknownCharsets.isEmpty()) {
        const QString names = m_unknownCharsets.join(QStringLiteral(", "))
            + (m_moreUnknownCharsets ? QStringLiteral(" and others") : QString());
        // The singular wording is used only for one name with no others beyond it.
        lines << (m_unknownCharsets.size() == 1 && !m_moreUnknownCharsets
                      ? QStringLiteral("The unknown character set %1 was read as UTF-8.")
                      : QStringLiteral("The unknown character sets %1 were read as UTF-8."))
                     .arg(names);
    }
    return lines.join(u'\n');
}

QString ImportSummary::KeptText() const
{
    return Counted(m_kept, "contact was", "contacts were") + QStringLiteral(" imported before it.");
}
