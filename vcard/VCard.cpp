/*
 * Answers whether a property's TYPE parameter holds a type, in any letter case.
 */
#include "vcard/VCard.h"

bool VCardProperty::HasType(const QString &type) const
{
    return parameters.value(QStringLiteral("TYPE")).contains(type, Qt::CaseInsensitive);
}
