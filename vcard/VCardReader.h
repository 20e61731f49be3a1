#pragma once

#include "vcard/LineSource.h"
#include "vcard/VCard.h"

#include <QStringList>

class QIODevice;

// Reads the cards of a vCard file (versions 2.1, 3.0 and 4.0) one at a time, so that a file
// of any size is read in small memory. Folded lines, quoted-printable values with soft line
// breaks, CHARSET parameters, group prefixes and names in any letter case are understood.
class VCardReader {
public:
    // The text a card may hold; a larger card is not read.
    static constexpr qsizetype MaxCardBytes = 16 * 1024 * 1024;

    explicit VCardReader(QIODevice &device);

    // The next card in the file; false when there is none. Lines outside cards are passed
    // over. Throws PelmoraError when the file cannot be read.
    bool Read(VCard &card);
    // Whether the file has shown a BEGIN:VCARD so far.
    bool FoundCard() const { return m_foundCard; }
    // The character sets named in the file that this program does not know, in the order
    // first met; their values were read as UTF-8.
    QStringList UnknownCharsets() const { return m_unknownCharsets; }

private:
    struct PendingProperty {
        VCardProperty property;
        QByteArray value;
        bool quotedPrintable = false;
    };
    bool skipToBegin();
    void readProperty(QList<PendingProperty> &pending);
    void readContinuations(PendingProperty &pending);
    void keep(QByteArray &value, const QByteArray &more);
    void finish(VCard &card, QList<PendingProperty> &pending);
    QString decodeValue(const PendingProperty &pending);

    LineSource m_lines;
    bool m_atBegin = false; // the current line is a BEGIN:VCARD not yet taken
    qsizetype m_cardBytes = 0;
    bool m_unreadable = false; // the card being read cannot be read whole
    bool m_foundCard = false;
    QStringList m_unknownCharsets;
};
