#pragma once

#include "vcard/ContactCard.h"

#include <deque>

class ImportSummary;
class QIODevice;
class VCardReader;

// The contacts of a file's cards, read a while ahead of storing them, in the file's order;
// the cards that are no contact are named in the summary. An import reads while it holds
// no transaction, so that its reading is the room other programs get to write between two
// of its transactions (see store/BulkTransaction.h), and what waits is a few MB at most.
class PendingCards {
public:
    // About as long as the room a transaction leaves after it.
    static constexpr qint64 ReadingMilliseconds = 120;
    static constexpr qsizetype MostBytes = 4 * 1024 * 1024;

    // file is the one reader reads, whose bytes left tell how much of it is to come.
    PendingCards(VCardReader &reader, const QIODevice &file, ImportSummary &summary);

    // Reads on for a while, unless the file is at its end or enough contacts wait; after it,
    // none waits only when the file is at its end. Where the rest of the file is less than
    // this reading has read, it reads to the end: a short reading last would be too short
    // to be the room before the last transaction. Throws PelmoraError.
    void ReadMore();
    bool Empty() const { return m_contacts.empty(); }
    // The first contact that waits.
    CardRow Take();

private:
    void take(const VCard &card);

    VCardReader &m_reader;
    const QIODevice &m_file;
    ImportSummary &m_summary;
    std::deque<CardRow> m_contacts;
    qsizetype m_bytes = 0;
    bool m_atEnd = false;
};
