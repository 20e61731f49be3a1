#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class DavSession;

// An address book the server offers.
struct AddressBookInfo {
    QUrl url;
    QString displayName;         // the server's name for it; its last path segment when it has none
    bool syncCollection = false; // it answers REPORT sync-collection
    QStringList vcardVersions;   // the versions it takes ("3.0", "4.0"); empty when it does not say
};

struct DiscoveryResult {
    QUrl home;                   // where new address books are made; empty when the address given was a book
    QList<AddressBookInfo> books;
};

// Finds the user's address books from the server's address (a bare host is enough): the
// address itself when it is an address book, otherwise /.well-known/carddav, the
// current-user-principal, its addressbook-home-set and the address books in it. Redirects
// may lead to another host here (never from https to http). Throws DavError;
// NoAddressBookService when no step leads to an address book home.
DiscoveryResult DiscoverAddressBooks(DavSession &session, const QUrl &server);

// Makes an address book with this display name in the home (extended MKCOL; MKCOL and
// PROPPATCH where the server refuses that) and returns it as the server describes it.
AddressBookInfo CreateAddressBook(DavSession &session, const QUrl &home, const QString &displayName);
