#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// What comes before a property's value: [group.]NAME;PARAM=value,...:
struct PropertyHead {
    QString group;
    QString name;
    QMap<QString, QStringList> parameters;
    qsizetype valueStart = 0;
    bool quotedPrintable = false;
    // Inline binary data: base64 encoding or a base64 data: URI.
    bool binary = false;
};

// False when the line is no property line: no colon, or a name that holds other characters
// than letters, digits and hyphens. Parameters without a name, as version 2.1 writes them
// (TEL;HOME;VOICE, PHOTO;BASE64), are types or encodings.
bool ParsePropertyHead(const QByteArray &line, PropertyHead &head);
