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
    return QSize(metrics.horizontalAdvance(text), metrics.height());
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
