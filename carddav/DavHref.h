#pragma once

#include <QString>
#include <QUrl>

// Addresses on the server: what a person typed, the hrefs a server returns, the cards' names.
// Every href a server returns is resolved against the address book's URL and must stay
// inside it, so that no answer can lead a request (least of all PUT or DELETE) elsewhere.

// The server's address as typed ("dav.example.org", "http://127.0.0.1:5232/alice/"): https
// when no scheme is given, without user name, query or fragment. Throws DavError
// (InvalidAddress) for anything that is no http or https address of a host.
QUrl ServerUrl(const QString &typed);

// Whether the URL's host is this machine (localhost, 127.0.0.0/8, ::1).
bool IsLoopback(const QUrl &url);

// Same scheme, host and port (with the scheme's default port filled in).
bool SameOrigin(const QUrl &a, const QUrl &b);

// The URL of a collection: its path ends in a slash.
QUrl AsCollection(QUrl url);

// Whether `url` names a resource inside the collection `book` (not the collection itself):
// same origin, and below its path once percent-decoded, with no "." or ".." segment.
bool IsInside(const QUrl &book, const QUrl &url);

// An href from an answer resolved against `base`; invalid when it cannot be read.
QUrl ResolveHref(const QUrl &base, const QString &href);

// The form in which two hrefs are compared: the path, percent-decoded. Servers differ in
// which characters they encode, so the encoded text is no key.
QString HrefKey(const QUrl &url);

// Where a new card with this UID goes: "<UID>.vcf" in the address book, percent-encoded.
// A UID that no server would take as a file name (empty, a slash, very long) is named by
// its SHA-1 instead; the card is matched by its UID, not by its name.
QUrl CardUrl(const QUrl &book, const QString &uid);
