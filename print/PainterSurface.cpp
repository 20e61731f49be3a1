#include "print/PainterSurface.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <algorithm>

PainterSurface::PainterSurface(QPagedPaintDevice &device)
    : m_device(device)
{
    if (!m_painter.begin(&m_device))
        throw PrinterError(QStringLiteral("Printer selected is not valid"));
}

// The device's own size is that of the page's printable area, and its painter's origin is the
// top left corner of that area.
QSize PainterSurface::PrintableSize() const
{
    return QSize(m_device.width(), m_device.height());
}

void PainterSurface::SetFont(const QFont &font, const QColor &color)
{
    m_shapedFont = QFont(font, &m_device);
    m_plainFont = m_shapedFont;
    m_plainFont.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    m_painter.setFont(m_shapedFont);
    m_painter.setPen(color);
    TakeAsciiAdvances();
}

namespace {

constexpr char16_t FirstPrintable = u' ';
constexpr char16_t LastPrintable = u'~';

bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= FirstPrintable && c <= LastPrintable; });
}

// Every printable character, and the pairs that fonts most often kern.
const QString AdvanceProbe = [] {
    QString probe = QStringLiteral("AVAWATAYFALTLVLWLYPATaTeToVaVeVoWaWeWoYaYeYoff fi fl r. y, '' \"\"");
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c)
        probe += QChar(c);
    return probe;
}();

} // namespace

// Measuring is a tenth of a long printout. Text without shaping has no kerning and no
// ligatures, so the width of printable ASCII, most of what a printout holds, is the sum of
// its characters' advances; a font for which the sum differs from Qt's own measure on the
// probe is measured as any other text.
void PainterSurface::TakeAsciiAdvances()
{
    const QFontMetricsF metrics(m_plainFont);
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c)
        m_asciiAdvances[c - FirstPrintable] = metrics.horizontalAdvance(QChar(c));
    qreal sum = 0;
    for (const QChar c : AdvanceProbe)
        sum += m_asciiAdvances[c.unicode() - FirstPrintable];
    m_asciiAdds = qRound(sum) == QFontMetrics(m_plainFont).horizontalAdvance(AdvanceProbe);
}

// Shaping is most of the cost of a printout, and text in Latin letters needs none: it is
// measured and drawn with each glyph's own advance, as a line printer would, without kerning.
// Every other script, and any accent that is a character of its own, is shaped.
const QFont &PainterSurface::FontFor(const QString &text) const
{
    const bool latin = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300; });
    return latin ? m_plainFont : m_shapedFont;
}

int PainterSurface::CellHeight() const
{
    return m_painter.fontMetrics().height();
}

int PainterSurface::AverageCharWidth() const
{
    return m_painter.fontMetrics().averageCharWidth();
}

QSize PainterSurface::MeasureText(const QString &text) const
{
    const QFontMetrics metrics(FontFor(text));
    if (!m_asciiAdds || !isPrintableAscii(text))
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    qreal width = 0;
    for (const QChar c : text)
        width += m_asciiAdvances[c.unicode() - FirstPrintable];
    return QSize(qRound(width), metrics.height());
}

void PainterSurface::DrawText(const QPoint &topLeft, const QString &text)
{
    const QFont &font = FontFor(text);
    if (m_painter.font().styleStrategy() != font.styleStrategy())
        m_painter.setFont(font);
    m_painter.drawText(QPoint(topLeft.x(), topLeft.y() + m_painter.fontMetrics().ascent()), text);
}

void PainterSurface::NewPage()
{
    m_device.newPage();
}

void PainterSurface::EndJob()
{
    m_painter.end();
}

// Painting stops; the device's owner never hands on what it holds.
void PainterSurface::AbortJob()
{
    m_painter.end();
}
