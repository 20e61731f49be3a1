#include "vcard/CardView.h"

#include "store/ContactTable.h"
#include "vcard/VCardReader.h"

#include <QBuffer>

CardView ViewCard(const QByteArray &card)
{
    QBuffer buffer;
    buffer.setData(card);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(buffer);
    VCard read;
    if (!reader.Read(read) || !read.complete)
        return CardView();
    return ViewOfCard(read);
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
    view.note = notes.properties.isEmpty() ? QString() : ContactFromCard(notes).fields.value(notesColumn);
    view.shown = ContactFromCard(others).fields.value(notesColumn);
    return view;
}
