#include "print/CupsPrinter.h"

#include "print/PrintSurface.h"

#include <QFile>
#include <cups/cups.h>

namespace {

// When the printer names no resolution: fine enough that the layout's whole dots never show.
constexpr int FallbackResolution = 1200;

// The printing system's own words can be as terse as "No such file or directory": say what
// did not happen.
PrinterError NotSent(const char *printer)
{
    return PrinterError(QStringLiteral("The printout was not sent to %1: %2")
                            .arg(QString::fromUtf8(printer), QString::fromUtf8(cupsLastErrorString())));
}

// CUPS gives lengths in hundredths of a millimetre.
qreal Points(int hundredthsOfMillimetre)
{
    return hundredthsOfMillimetre * 72.0 / 2540.0;
}

} // namespace

void CupsPrinter::DestFree::operator()(cups_dest_t *dest) const
{
    cupsFreeDests(1, dest);
}

void CupsPrinter::InfoFree::operator()(cups_dinfo_t *info) const
{
    cupsFreeDestInfo(info);
}

CupsPrinter::CupsPrinter()
    : m_dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr))
{
    if (!m_dest)
        throw PrinterError(QStringLiteral("There is no default printer currently selected"));
    m_info.reset(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest.get()));
    if (!m_info)
        throw NotSent(m_dest->name);
}

QPageLayout CupsPrinter::DefaultPageLayout() const
{
    ipp_attribute_t *media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, m_dest.get(), m_info.get(), "media");
    cups_size_t size;
    if (!media
        || !cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, m_dest.get(), m_info.get(), ippGetString(media, 0, nullptr),
                                   CUPS_MEDIA_FLAGS_DEFAULT, &size))
        throw PrinterError(QStringLiteral("Printer selected is not valid"));
    const QPageSize paper(QSizeF(Points(size.width), Points(size.length)), QPageSize::Point);
    const QMarginsF border(Points(size.left), Points(size.top), Points(size.right), Points(size.bottom));
    return QPageLayout(paper, QPageLayout::Portrait, border, QPageLayout::Point);
}

int CupsPrinter::DefaultResolution() const
{
    ipp_attribute_t *resolution =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, m_dest.get(), m_info.get(), "printer-resolution");
    if (!resolution)
        return FallbackResolution;
    // The font's size counts at the vertical resolution.
    int vertical = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    ippGetResolution(resolution, 0, &vertical, &units);
    if (units == IPP_RES_PER_CM)
        vertical = qRound(vertical * 2.54);
    return vertical > 0 ? vertical : FallbackResolution;
}

void CupsPrinter::PrintFile(const QString &path, const QString &title) const
{
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, m_dest->name, QFile::encodeName(path).constData(),
                                   title.toUtf8().constData(), 0, nullptr);
    if (job == 0)
        throw NotSent(m_dest->name);
}
