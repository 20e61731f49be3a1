#pragma once

#include <QNetworkReply>
#include <optional>

class DavError;
class QUrl;

// An address typed with the scheme the server does not speak (https for a server of plain
// http, or the other way round) fails with the TLS library's or the HTTP parser's words.
// After such a failure the server is asked once, briefly, in the other protocol; when it
// answers there, the error says so and gives the address to try.
std::optional<DavError> OtherSchemeError(const QUrl &url, QNetworkReply::NetworkError error, bool certificateRefused);
