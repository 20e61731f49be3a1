#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a merged contact's card brings into the card the merged contact keeps.
struct CarriedCard {
    QByteArray card;     // the kept card with the other's properties carried into it
    QString notLines;    // the other card's labelled lines the kept card does not show, for the notes
    QStringList leftOut; // what could be neither carried nor shown (a second photo)
};

// Carries into the kept card what the other card holds without a field of the contact (a
// photo, groups, an organisation, other programs' X- properties): each where the kept card
// has no property of that name, a photo only where it has none, the groups joined into its
// CATEGORIES. A property that would clash stays out of the card and its line stays in the
// notes. The kept card's own lines are left byte for byte; carried ones end in CR LF.
CarriedCard CarryInto(const QByteArray &kept, const QByteArray &other);
