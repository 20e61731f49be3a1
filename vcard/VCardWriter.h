#pragma once

#include "vcard/VCard.h"

#include <QByteArray>

// Writes cards as vCard 3.0 in UTF-8, the version phones, web mail and desktop address books
// read best: CR LF line ends, lines folded at 75 octets without splitting a character, values
// escaped.
namespace VCardWriter {

// BEGIN, VERSION, the card's properties in their order, END. Each property's components are
// escaped and joined by semicolons.
void AppendCard(QByteArray &out, const QList<VCardProperty> &properties);

// One property's line, folded, with its CR LF.
void AppendProperty(QByteArray &out, const VCardProperty &property);

// One property as version 2.1 writes a value with line breaks, which it has no escape for:
// quoted-printable UTF-8 with soft line breaks, the line breaks as CR LF.
void AppendQuotedPrintable(QByteArray &out, VCardProperty property);

} // namespace VCardWriter
