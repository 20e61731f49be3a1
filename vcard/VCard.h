#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One property of a card: [group.]NAME;PARAM=value,...:value. Names of properties and
// parameters are upper-case whatever the file wrote.
struct VCardProperty {
    QString group;
    QString name;
    QMap<QString, QStringList> parameters;
    // The value split at its unescaped semicolons, each part unescaped; a value without
    // structure is one part.
    QStringList components;
    // Inline binary data (a photo, a sound, a key): its value is not kept.
    bool binary = false;
    // The lines it was read from, counted from 1 as LineSource counts them; with the empty
    // lines among them, so that the card's text can be changed property by property.
    qint64 firstLine = 0;
    qint64 lastLine = 0;

    QString Text() const { return components.size() == 1 ? components.first() : components.join(QLatin1Char(';')); }
    // Whether TYPE holds the type, in any letter case.
    bool HasType(const QString &type) const;
    QString Parameter(const QString &parameterName) const { return parameters.value(parameterName).value(0); }
};

struct VCard {
    // The line of its BEGIN, counted from 1.
    qint64 line = 0;
    // False when the card could not be read (it had no END, a line could not be made sense
    // of, or it was too large); it then holds no properties.
    bool complete = true;
    QList<VCardProperty> properties;
};
