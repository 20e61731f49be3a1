#pragma once

#include "print/PrintSurface.h"

#include <QPainter>

#include <array>

class QPagedPaintDevice;

// The print surface of a paged device: the spool file of a printer, or a PDF file.
class PainterSurface : public PrintSurface {
public:
    // Begins the job on the device's first page. Throws PrinterError "Printer selected is not
    // valid" when the device gives no drawing surface.
    explicit PainterSurface(QPagedPaintDevice &device);

    QSize PrintableSize() const override;
    void SetFont(const QFont &font, const QColor &color) override;
    int CellHeight() const override;
    int AverageCharWidth() const override;
    QSize MeasureText(const QString &text) const override;
    void DrawText(const QPoint &topLeft, const QString &text) override;
    void NewPage() override;
    void EndJob() override;
    void AbortJob() override;

private:
    const QFont &FontFor(const QString &text) const;
    void TakeAsciiAdvances();

    QPagedPaintDevice &m_device;
    QPainter m_painter;
    QFont m_shapedFont; // the font set, for this device
    QFont m_plainFont; // the same, without shaping
    // The advance of each printable ASCII character in the plain font, and whether adding
    // them gives the width Qt measures for such a text.
    std::array<qreal, 95> m_asciiAdvances{};
    bool m_asciiAdds = false;
};
