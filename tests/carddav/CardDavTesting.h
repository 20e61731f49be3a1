#pragma once

#include "carddav/DavError.h"
#include "tests/Fixtures.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for addresses.
inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString().toStdString();
}

// A small vCard 3.0 as a phone writes it.
inline QByteArray TestCard(const QString &uid, const QString &name)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nTEL;TYPE=CELL:+49 30 1234\r\nEND:VCARD\r\n")
        .arg(uid, name)
        .toUtf8();
}

// The DavError `call` throws; a test failure when it throws none.
inline DavError ErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const DavError &error) {
        return error;
    }
    ADD_FAILURE() << "no DavError was thrown";
    return DavError(DavErrorKind::Cancelled, QString());
}
