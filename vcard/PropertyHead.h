#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

// What comes before a property's value: [group.]NAME;PARAM=value,...:
struct PropertyHead {
    // More parameter values than any card writes; a head with more is not read.
    static constexpr int MaxParameterValues = 100;

    QString group;
    QString name;
    QMap<QString, QStringList> parameters;
    int parameterValues = 0;
    // The head had more parameter values than it may; those after the limit were not read.
    bool tooManyParameters = false;
    qsizetype valueStart = 0;
    bool quotedPrintable = false;
    // Inline binary data: base64 encoding or a base64 data: URI.
    bool binary = false;
};

// The heads of a file come again and again (TEL;TYPE=CELL, EMAIL;TYPE=INTERNET ...): each is
// read once and shared from then on, names and parameters and all, so that reading a
// property makes few new strings. Only short heads are kept, and only so many.
class PropertyHeads {
public:
    // False when the line is no property line: no colon, or a name that holds other
    // characters than letters, digits and hyphens. Parameters without a name, as version 2.1
    // writes them (TEL;HOME;VOICE, PHOTO;BASE64), are types or encodings.
    bool Parse(const QByteArray &line, PropertyHead &head);

private:
    std::map<std::string, PropertyHead, std::less<>> m_heads;
};
