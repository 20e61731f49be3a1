#pragma once

#include "store/CellValue.h"
#include "store/ContactTable.h"
#include "sync/FieldMerge.h"
#include "vcard/CardPatch.h"
#include "vcard/CardView.h"

#include <QStringEncoder>

#include <string>

// A value as a card gives it back: each lone surrogate as U+FFFD, each line break as CR LF.
inline QString AsRead(const QString &value)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = utf8(value);
    QString text = TextFromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// What is wrong with the card patched to `to`; empty when nothing is. It must read back as
// exactly the fields meant, keep the card's UID and every line the notes showed for its
// properties without a field, and stay as it is when patched the same way again. A refusal
// is wrong only where the card must be patched.
inline std::string PatchFault(const QByteArray &card, const ContactValues &to, bool mustPatch)
{
    const std::optional<QByteArray> patched = PatchCard(card, to);
    if (!patched)
        return mustPatch ? "refused" : "";
    const CardView before = ViewCard(card);
    const CardView after = ViewCard(*patched);
    if (!after.readable)
        return "unreadable";
    if (after.uid != before.uid || after.shown != before.shown)
        return "lost a property without a field: " + after.shown.toStdString();
    const ContactValues fields = EditableOfCard(after);
    for (const ContactField &field : ContactFields) {
        const QString column = QLatin1String(field.column);
        if (fields.value(column) != AsRead(to.value(column)))
            return std::string(field.column) + " reads back as \"" + fields.value(column).toStdString() + "\", not \""
                + AsRead(to.value(column)).toStdString() + "\"";
    }
    if (PatchCard(*patched, to) != patched)
        return "changed again by the same patch";
    return {};
}
