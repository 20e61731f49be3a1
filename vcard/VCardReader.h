#pragma once

#include "vcard/LineSource.h"
#include "vcard/PropertyHead.h"
#include "vcard/VCard.h"
#include "vcard/ValueEncoding.h"

#include <QStringList>

class QIODevice;

// Reads the cards of a vCard file (versions 2.1, 3.0 and 4.0) one at a time, so that a file
// of any size is read in small memory and in time that grows with its size alone. Folded
// lines, quoted-printable values with soft line breaks, CHARSET parameters, group prefixes
// and names in any letter case are understood.
class VCardReader {
public:
    // What a card may take: every byte of its lines, and for each property and parameter
    // value read the room it takes besides its text. A larger card is not read, and nothing
    // more of it is kept once it is past the limit.
    static constexpr qint64 MaxCardBytes = 16 * 1024 * 1024;
    static constexpr qint64 PropertyCost = 256;
    static constexpr qint64 ParameterValueCost = 64;
    // The unknown character sets named in the summary; a file may name any number.
    static constexpr int ListedCharsets = 10;

    explicit VCardReader(QIODevice &device);

    // The next card in the file; false when there is none. Lines outside cards are passed
    // over. Throws PelmoraError when the file cannot be read.
    bool Read(VCard &card);
    // Whether the file has shown a BEGIN:VCARD so far.
    bool FoundCard() const { return m_foundCard; }
    // The first few character sets named in the file that no converter knows, in the order
    // first met, each cut short where it is long; their values were read as UTF-8.
    QStringList UnknownCharsets() const { return m_unknownCharsets; }
    // Whether the file named more unknown sets than those.
    bool MoreUnknownCharsets() const { return m_moreUnknownCharsets; }

private:
    struct PendingProperty {
        VCardProperty property;
        QByteArray value;
        bool quotedPrintable = false;
    };
    bool nextLine();
    bool skipToBegin();
    void readProperty();
    void readContinuations(PendingProperty &pending);
    void markLastLine();
    void keep(QByteArray &value, QByteArrayView more);
    void charge(qint64 bytes);
    void spoil();
    void finish(VCard &card);
    QString decodeValue(const PendingProperty &pending);
    void noteUnknownCharset(const QString &charset);

    LineSource m_lines;
    PropertyHeads m_heads;
    ValueEncoding::CharsetDecoder m_charsets;
    QList<PendingProperty> m_pending; // the properties of the card being read
    bool m_atBegin = false;           // the current line is a BEGIN:VCARD not yet taken
    bool m_inCard = false;
    qint64 m_cardBytes = 0;
    bool m_unreadable = false; // the card being read cannot be read whole
    bool m_foundCard = false;
    QStringList m_unknownCharsets;
    bool m_moreUnknownCharsets = false;
};
