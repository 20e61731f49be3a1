/*
 * Reads the first card of a text with VCardReader over an in-memory buffer and maps it by the
 * import's ContactFromCard three times: whole, then its NOTE properties alone, then all the
 * others.
 */
#include "vcard/CardView.h"

#include "store/ContactTable.h"
#include "vcard/VCardReader.h"

#include <QBuffer>

bool ReadFirstCard(const QByteArray &text, VCard &card)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(buffer);
    return reader.Read(card) && card.complete;
}

CardView ViewCard(const QByteArray &card)
{
    VCard read;
    return ReadFirstCard(card, read) ? ViewOfCard(read) : CardView();
}

CardView ViewOfCard(const VCard &read)
{
    CardView view;
    const CardContact contact = ContactFromCard(read);
    view.readable = contact.named;
    view.row = contact.fields;
    view.uid = contact.uid;
    view.sources = contact.sources;
    VCard notes;
    VCard others;
    for (const VCardProperty &property : read.properties)
        (property.name == u"NOTE" ? notes : others).properties << property;
    const QString notesColumn = QLatin1String(NotesField.column);
    // Mapped apart, the NOTE properties give the notes column only the note, and the others give
    // it only the labelled lines.
    view.note = notes.properties.isEmpty() ? QString() : ContactFromCard(notes).fields.value(notesColumn);
    view.shown = ContactFromCard(others).fields.value(notesColumn);
    return view;
}
