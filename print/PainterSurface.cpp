#include "print/PainterSurface.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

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
    m_painter.setFont(font);
    m_painter.setPen(color);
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
    const QFontMetrics metrics = m_painter.fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void PainterSurface::DrawText(const QPoint &topLeft, const QString &text)
{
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
