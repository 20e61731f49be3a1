#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The XML bodies of the requests, written with the DAV: namespace as default and the
// CardDAV one as "C:".

struct DavName {
    QStringView ns;
    QStringView name;
};

QByteArray PropfindBody(const QList<DavName> &properties);
// sync-level 1, asking for the ETags only. An empty token asks for every card.
QByteArray SyncCollectionBody(const QString &token);
// `hrefs` are the cards' paths, percent-encoded as they are sent.
QByteArray MultigetBody(const QList<QString> &hrefs);
// An address book with its display name, made in one request (extended MKCOL).
QByteArray ExtendedMkcolBody(const QString &displayName);
// The same properties set on a plain collection made by MKCOL, for servers without it.
QByteArray AddressBookProppatchBody(const QString &displayName);
