/*
 * Turns the counts of one sync into the text the person is shown. A declined sync gets a single
 * sentence of its own. Any other sync gets a line of totals, then one line for each nonzero kind
 * of conflicting or left-out card, then the sentences in problems, all joined by line breaks.
 */
#include "sync/SyncSummary.h"

#include "vcard/ImportSummary.h"

#include <QLocale>

QString SyncSummary::Text() const
{
    // A decline with cards kept on the server is tested before the plain decline, so it takes
    // precedence; e.g. keptOnServer 1 picks "is", and 3 picks "are".
    if (declined && keptOnServer > 0)
        return QStringLiteral("Nothing was synchronized: %1 that came from the server %2 no longer here, and their "
                              "cards on the server were kept.")
            .arg(Counted(keptOnServer, "contact", "contacts"), keptOnServer == 1 ? "is" : "are");
    if (declined)
        return QStringLiteral("Nothing was synchronized: the address book on the server lists no contacts, and the "
                              "contacts here were kept.");
    // The English locale groups digits the same way whatever the system locale is, matching the
    // English sentences; e.g. 1234 shows as "1,234".
    const QLocale numbers(QLocale::English);
    QStringList lines{QStringLiteral("Sent %1, received %2, deleted %3.")
                          .arg(numbers.toString(sent), numbers.toString(received), numbers.toString(deleted))};
    if (conflicts > 0)
        lines << QStringLiteral("%1 changed on both sides; both versions are kept (see their notes).")
                     .arg(conflicts == 1 ? QStringLiteral("1 contact was")
                                         : QStringLiteral("%1 contacts were").arg(numbers.toString(conflicts)));
    if (unreadable > 0)
        lines << QStringLiteral("%1 on the server could not be read and %2 left out.")
                     .arg(Counted(unreadable, "card", "cards"), unreadable == 1 ? "was" : "were");
    if (outside > 0)
        lines << QStringLiteral("%1 the server named %2 outside the address book and %3 left out.")
                     .arg(Counted(outside, "card", "cards"), outside == 1 ? "lies" : "lie", outside == 1 ? "was" : "were");
    if (doubled > 0)
        lines << QStringLiteral("%1 on the server %2 the same UID as another and %3 left out.")
                     .arg(Counted(doubled, "card", "cards"), doubled == 1 ? "has" : "have", doubled == 1 ? "was" : "were");
    // The problems come after the counted lines, one per line; with every count zero and no
    // problems the text is only the totals line.
    return (lines + problems).join(u'\n');
}
