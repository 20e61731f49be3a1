/*
 * Holds the contacts read from a vCard file ahead of storing them, in a deque. m_bytes is raised
 * in take and lowered by the same measure in Take. ReadMore stops at the file's end, at MostBytes,
 * or once its time is spent. Cards that give no named contact go to the summary as unreadable.
 */
#include "vcard/PendingCards.h"

#include "vcard/ImportSummary.h"
#include "vcard/VCardReader.h"

#include <QElapsedTimer>
#include <QIODevice>

namespace {

// Counts UTF-16 units of the fields; the same measure is added and taken away, so m_bytes comes
// back to zero.
qsizetype bytesOf(const CardRow &contact)
{
    qsizetype bytes = 0;
    for (const QString &value : contact.fields)
        bytes += value.size();
    return bytes;
}

} // namespace

PendingCards::PendingCards(VCardReader &reader, const QIODevice &file, ImportSummary &summary)
    : m_reader(reader)
    , m_file(file)
    , m_summary(summary)
{
}

void PendingCards::ReadMore()
{
    QElapsedTimer reading;
    reading.start();
    const qint64 unread = m_file.bytesAvailable();
    bool toTheEnd = false;
    VCard card;
    while (!m_atEnd && m_bytes < MostBytes) {
        // The time limit applies only once a contact waits. Example: 1000 bytes unread at the
        // start and 300 left means 700 were read; 300 is not more, so it reads to the end.
        if (!toTheEnd && !m_contacts.empty() && reading.elapsed() >= ReadingMilliseconds) {
            const qint64 left = m_file.bytesAvailable();
            if (left > unread - left)
                return;
            toTheEnd = true;
        }
        m_atEnd = !m_reader.Read(card);
        if (!m_atEnd)
            take(card);
    }
}

CardRow PendingCards::Take()
{
    CardRow contact = std::move(m_contacts.front());
    m_contacts.pop_front();
    m_bytes -= bytesOf(contact);
    return contact;
}

void PendingCards::take(const VCard &card)
{
    // An incomplete card gives a default row, whose named is false, so it is counted as
    // unreadable.
    CardRow contact = card.complete ? RowFromCard(card) : CardRow();
    if (!contact.named) {
        m_summary.Unreadable(card.line);
        return;
    }
    m_bytes += bytesOf(contact);
    m_contacts.push_back(std::move(contact));
}
