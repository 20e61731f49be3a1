// The readers of a server's answers on any bytes. Beside finding crashes, leaks and
// undefined behaviour, it checks that an answer read in one piece and read in small pieces
// is either refused both times or read both times with the same responses, as answers
// arrive in pieces of any size. (Which error a refused one gives, and after how many
// responses, may differ: the XML reader finds a wrongly encoded byte as soon as it has it.)
// The first byte chooses the size of the pieces; the rest is the answer.
#include "carddav/BoundedXmlFeed.h"
#include "carddav/DavError.h"
#include "carddav/MultistatusReader.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString describe(const DavResponse &response)
{
    QStringList parts{response.hrefs.join(u','), QString::number(response.status), response.unreadable};
    for (const DavProperty &property : response.properties) {
        parts << property.ns + u' ' + property.name + u' ' + QString::number(property.status) + u' ' + property.text + u' '
                + property.hrefs.join(u',') + u' ' + QString::number(property.elements.size());
    }
    return parts.join(u'|');
}

struct Reading {
    QStringList responses;
    QString token;
    int error = -1; // the DavErrorKind it ended with; -1 when it was read whole
};

Reading read(const QByteArray &answer, qsizetype piece)
{
    Reading reading;
    MultistatusReader reader([&](const DavResponse &response) { reading.responses << describe(response); });
    try {
        for (qsizetype at = 0; at < answer.size(); at += piece)
            reader.Add(answer.mid(at, piece));
        reader.Finish();
        reading.token = reader.SyncToken();
    } catch (const DavError &error) {
        reading.error = int(error.kind());
    }
    return reading;
}

// A feed with small bounds, so that cutting text and refusing markup are reached.
void feed(const QByteArray &answer, qsizetype piece)
{
    BoundedXmlFeed small(8, 64);
    try {
        for (qsizetype at = 0; at < answer.size(); at += piece)
            small.Pass(answer.mid(at, piece));
    } catch (const DavError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArray answer(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const Reading whole = read(answer, qMax<qsizetype>(1, answer.size()));
    const Reading pieces = read(answer, piece);
    const bool refused = whole.error >= 0;
    const bool same = refused ? pieces.error >= 0
                              : pieces.error < 0 && whole.responses == pieces.responses && whole.token == pieces.token;
    if (!same) {
        std::fprintf(stderr, "read whole: %d responses, error %d; in pieces of %lld: %d responses, error %d\n",
                     int(whole.responses.size()), whole.error, static_cast<long long>(piece), int(pieces.responses.size()),
                     pieces.error);
        std::abort();
    }
    feed(answer, piece);
    ReadErrorBody(answer);
    StatusCode(QString::fromUtf8(answer));
    return 0;
}
