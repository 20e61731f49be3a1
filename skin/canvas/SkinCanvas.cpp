/*
 * Draws the skin's shapes, lines, text and bitmaps either into a caller's image or through a
 * painter the caller already has active. An image canvas creates its own QPainter on the first
 * drawing call and ends it in the destructor, while a painter canvas saves the painter's state up
 * front and restores it at the end. A palette image is painted through an RGB32 copy, which the
 * destructor converts back into the target using its colour table. Shapes become per-row spans
 * from Rasterise and lines become pixel callbacks, all filled with fillRect. Every colour passes
 * through DeviceColor, so on a palette target it is first mapped by NearestColor.
 */
#include "skin/canvas/SkinCanvas.h"

#include "skin/canvas/Rasterise.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <QtMath>
#include <limits>

namespace {

// These are the formats the image constructor replaces with an RGB32 working copy before any
// painting.
bool IsPaletteFormat(const QImage &image)
{
    return image.depth() <= 8;
}

} // namespace

SkinCanvas::SkinCanvas(QImage &image)
    : SkinCanvas(image, nullptr)
{
}

SkinCanvas::SkinCanvas(QImage &image, QWidget *window)
    : m_target(&image)
    , m_window(window)
{
    if (IsPaletteFormat(image)) {
        // From here on every fill and SetPixel writes to this copy; m_target itself is only
        // written in the destructor.
        m_work = image.convertToFormat(QImage::Format_RGB32);
        m_surface = &m_work;
    } else {
        m_surface = &image;
    }
    // DeviceEdge scales logical coordinates by this ratio; the painter constructor leaves it at 1.
    m_ratio = image.devicePixelRatio();
}

SkinCanvas::SkinCanvas(QPainter &painter)
    : m_painter(&painter)
{
    // This save pairs with the restore in the destructor, so the hints and composition mode set
    // next return to the caller's when the canvas goes.
    painter.save();
    // Antialiasing stays off so that fills land on whole device pixels, which the span rasterising
    // and DeviceEdge rely on.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform,
                           false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

SkinCanvas::~SkinCanvas()
{
    // The owned painter is ended before the conversion below reads m_work.
    if (m_ownPainter)
        m_ownPainter->end();
    else if (m_painter)
        m_painter->restore();
    // Every colour drawn was one of the device's, so the conversion back loses nothing.
    if (m_surface == &m_work)
        *m_target = m_work.convertToFormat(m_target->format(), m_target->colorTable(), Qt::AvoidDither);
}

// The painter is created lazily against m_surface; only the image constructors leave m_painter
// null, and they always set m_surface.
QPainter &SkinCanvas::Painter()
{
    if (!m_painter) {
        m_ownPainter = std::make_unique<QPainter>(m_surface);
        m_painter = m_ownPainter.get();
    }
    return *m_painter;
}

int SkinCanvas::BitsPerPixel() const
{
    if (m_window)
        return m_window->depth();
    if (m_target)
        return m_target->depth();
    // A canvas over a painter alone reports its device's depth, or 32 when the painter has no
    // device.
    return m_painter->device() ? m_painter->device()->depth() : 32;
}

TColor SkinCanvas::NearestColor(TColor color) const
{
    const TColor rgb = ColorToRGB(color);
    // Only a palette target with a non-empty colour table is searched; otherwise the resolved RGB
    // is returned as it is.
    if (!m_target || !IsPaletteFormat(*m_target) || m_target->colorTable().isEmpty())
        return rgb;
    TColor nearest = rgb;
    long long best = std::numeric_limits<long long>::max();
    for (QRgb entry : m_target->colorTable()) {
        const long long dr = qRed(entry) - GetRValue(rgb);
        const long long dg = qGreen(entry) - GetGValue(rgb);
        const long long db = qBlue(entry) - GetBValue(rgb);
        const long long distance = dr * dr + dg * dg + db * db;
        // The comparison is strict, so on a tie the earlier table entry wins. For example,
        // (250,10,10) against black gives 62700 and against (255,0,0) gives 225, so red is chosen.
        if (distance < best) {
            best = distance;
            nearest = FromQRgb(entry);
        }
    }
    return nearest;
}

TRect SkinCanvas::Bounds() const
{
    if (m_window)
        return TRect::FromQRect(m_window->rect());
    // deviceIndependentSize is in logical units, matching canvas coordinates rather than the
    // image's pixel count.
    if (m_surface)
        return TRect::FromQRect(QRect(QPoint(), m_surface->deviceIndependentSize().toSize()));
    const QPaintDevice *device = m_painter->device();
    // A painter without a device yields an empty rectangle.
    return device ? TRect{0, 0, device->width(), device->height()} : TRect{};
}

QColor SkinCanvas::DeviceColor(TColor color) const
{
    return ToQColor(NearestColor(color));
}

void SkinCanvas::FillSpan(int y, int x0, int x1, const QColor &color)
{
    // Empty or reversed spans draw nothing, which FillShape and LineTo rely on.
    if (x0 < x1)
        Painter().fillRect(QRect(x0, y, x1 - x0, 1), color);
}

void SkinCanvas::FillRect(const TRect &r)
{
    // A clear brush or an empty rectangle draws nothing.
    if (Brush.Style == TBrushStyle::Solid && r.Width() > 0 && r.Height() > 0)
        Painter().fillRect(r.ToQRect(), DeviceColor(Brush.Color));
}

void SkinCanvas::FillRect(const TRect &r, TColor color)
{
    // The brush stays solid in this colour for later calls.
    Brush.Color = color;
    Brush.Style = TBrushStyle::Solid;
    FillRect(r);
}

void SkinCanvas::FrameRect(const TRect &r)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const QColor color = DeviceColor(Brush.Color);
    QPainter &painter = Painter();
    // Four one-pixel strips lie on the inner edges, Bottom-1 and Right-1, and the corner pixels
    // are filled twice.
    painter.fillRect(QRect(r.Left, r.Top, r.Width(), 1), color);
    painter.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), color);
    painter.fillRect(QRect(r.Left, r.Top, 1, r.Height()), color);
    painter.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), color);
}

void SkinCanvas::Rectangle(const TRect &r)
{
    FillShape(r, 0, 0);
}

void SkinCanvas::RoundRect(const TRect &r, int width, int height)
{
    FillShape(r, width, height);
}

void SkinCanvas::Ellipse(const TRect &r)
{
    FillShape(r, r.Width(), r.Height());
}

// The outline is the shape's own border pixels, so it is as symmetric as the shape. Without
// a pen the classic device fills a shape one pixel smaller on the right and at the bottom.
void SkinCanvas::FillShape(const TRect &r, int cornerWidth, int cornerHeight)
{
    const bool pen = Pen.Style == TPenStyle::Solid;
    const bool brush = Brush.Style == TBrushStyle::Solid;
    // For example, r = 0,0,10,10 without a pen rasterises 0,0,9,9, so pixels 0..8 are covered each
    // way.
    const TRect shape = pen ? r : TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
    const std::vector<Rasterise::Span> rows = Rasterise::RoundRectRows(shape, cornerWidth, cornerHeight);
    const QColor penColor = DeviceColor(Pen.Color);
    const QColor brushColor = DeviceColor(Brush.Color);
    for (int i = 0; i < int(rows.size()); ++i) {
        const Rasterise::Span row = rows[size_t(i)];
        // rows[i] is the span of row shape.Top + i.
        const int y = shape.Top + i;
        if (!pen) {
            if (brush)
                FillSpan(y, row.Left, row.Right, brushColor);
            continue;
        }
        // Pixels of the row outside the inner span are pen. When there is no inner span, it
        // collapses to row.Right, so the left pen span covers the whole row and the other two
        // spans are empty.
        Rasterise::Span inner = Rasterise::InnerSpan(rows, i);
        if (inner.Empty())
            inner = {row.Right, row.Right};
        FillSpan(y, row.Left, inner.Left, penColor);
        FillSpan(y, inner.Right, row.Right, penColor);
        if (brush)
            FillSpan(y, inner.Left, inner.Right, brushColor);
    }
}

void SkinCanvas::MoveTo(int x, int y)
{
    m_position = QPoint(x, y);
}

// A pen wider than one pixel stamps a square of its width on every pixel of the line.
void SkinCanvas::StampPen(int x, int y, const QColor &color)
{
    const int width = std::max(Pen.Width, 1);
    // Odd widths are centred and even widths lean left and up. For example, width 4 gives offset 1
    // and covers x-1..x+2.
    const int offset = (width - 1) / 2;
    Painter().fillRect(QRect(x - offset, y - offset, width, width), color);
}

void SkinCanvas::LineTo(int x, int y)
{
    if (Pen.Style == TPenStyle::Solid) {
        const QColor color = DeviceColor(Pen.Color);
        if (Pen.Width > 1) {
            Rasterise::Line(m_position.x(), m_position.y(), x, y,
                            [&](int px, int py) { StampPen(px, py, color); });
        } else {
            // Consecutive pixels of one row are filled as one run.
            int runY = 0, runLeft = 0, runRight = 0;
            const auto flush = [&] { FillSpan(runY, runLeft, runRight, color); };
            Rasterise::Line(m_position.x(), m_position.y(), x, y, [&](int px, int py) {
                // A pixel extends the run only on the same row and next to either end. Before the
                // first pixel runLeft equals runRight, so the first call flushes an empty run,
                // which FillSpan ignores.
                if (py == runY && runLeft < runRight && (px == runRight || px == runLeft - 1)) {
                    runLeft = std::min(runLeft, px);
                    runRight = std::max(runRight, px + 1);
                    return;
                }
                flush();
                runY = py;
                runLeft = px;
                runRight = px + 1;
            });
            // This flushes the last run.
            flush();
        }
    }
    // The position moves even with a clear pen.
    m_position = QPoint(x, y);
}

void SkinCanvas::Polyline(std::initializer_list<QPoint> points)
{
    // An empty list does nothing, and a single point only moves the position.
    if (points.size() == 0)
        return;
    MoveTo(points.begin()->x(), points.begin()->y());
    for (auto point = points.begin() + 1; point != points.end(); ++point)
        LineTo(point->x(), point->y());
}

// Non-antialiased fills round their edges to the nearest device pixel; reads and single
// pixels follow the same rule, so that they meet what the fills drew.
int SkinCanvas::DeviceEdge(int v) const
{
    // At a ratio of 1.5, logical edges 0,1,2,3 become 0,2,3,5, so logical pixels are 2, 1 and 2
    // device pixels wide.
    return qRound(v * m_ratio);
}

TColor SkinCanvas::Pixel(int x, int y) const
{
    // Negative coordinates are rejected before scaling, and a painter-only canvas has no surface
    // to read.
    if (!m_surface || x < 0 || y < 0 || !m_surface->valid(DeviceEdge(x), DeviceEdge(y)))
        return CLR_INVALID;
    return FromQRgb(m_surface->pixel(DeviceEdge(x), DeviceEdge(y)));
}

// Written straight into an image: pixel-by-pixel glyph work stays cheap. The painter, if
// any is active on the same image, draws into the same memory, so the order holds.
void SkinCanvas::SetPixel(int x, int y, TColor color)
{
    if (!m_surface) {
        // Without a surface, the pixel is drawn as a one-by-one fill through the painter.
        Painter().fillRect(QRect(x, y, 1, 1), DeviceColor(color));
        return;
    }
    // DeviceColor has already mapped the colour to the palette, so a palette target's destructor
    // conversion can keep it.
    const QRgb rgb = DeviceColor(color).rgb();
    // This covers the whole device block DeviceEdge(x)..DeviceEdge(x+1)-1, skipping pixels outside
    // the image.
    for (int deviceY = DeviceEdge(y); deviceY < DeviceEdge(y + 1); ++deviceY)
        for (int deviceX = DeviceEdge(x); deviceX < DeviceEdge(x + 1); ++deviceX)
            if (m_surface->valid(deviceX, deviceY))
                m_surface->setPixel(deviceX, deviceY, rgb);
}

int SkinCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(Font.Font).horizontalAdvance(text);
}

int SkinCanvas::TextHeight(const QString &) const
{
    // The text does not matter; the height is the font's line height.
    return QFontMetrics(Font.Font).height();
}

void SkinCanvas::DrawText(const QString &text, const TRect &r, unsigned flags)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    QPainter &painter = Painter();
    // save and restore keep the font, pen and layout direction from staying on a borrowed painter.
    painter.save();
    painter.setFont(Font.Font);
    painter.setPen(DeviceColor(Font.Color));
    painter.setLayoutDirection(flags & DT_RTLREADING ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute keeps AlignLeft and AlignRight physical, so DT_RTLREADING changes only the
    // layout direction, not which side the text sits on.
    const int alignment = Qt::AlignAbsolute | Qt::AlignTop | (flags & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    painter.drawText(r.ToQRect(), alignment | Qt::TextShowMnemonic, text);
    painter.restore();
}

void SkinCanvas::Draw(int x, int y, const QImage &bitmap)
{
    Painter().drawImage(x, y, bitmap);
}

void SkinCanvas::DrawTransparent(int x, int y, const QImage &bitmap, TColor transparent)
{
    // Each pixel ends up fully transparent or fully opaque. Pixels matching the key or with zero
    // alpha become 0, and all others are forced to alpha 255, so partly transparent pixels draw
    // opaque.
    QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
    // The key ignores alpha; ToQColor resolves a system colour first.
    const QRgb key = ToQColor(transparent).rgb() & RGB_MASK;
    for (int row = 0; row < masked.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(masked.scanLine(row));
        for (int column = 0; column < masked.width(); ++column) {
            const QRgb pixel = line[column];
            line[column] = qAlpha(pixel) == 0 || (pixel & RGB_MASK) == key ? 0 : (pixel | 0xFF000000u);
        }
    }
    Painter().drawImage(x, y, masked);
}

void SkinCanvas::DrawAnd(int x, int y, const QImage &bitmap)
{
    QPainter &painter = Painter();
    // The source is converted to RGB32 for the AND raster operation, and afterwards the mode goes
    // back to SourceOver, as the painter constructor sets it.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(x, y, bitmap.convertToFormat(QImage::Format_RGB32));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QImage DeviceImage(const QSize &logicalSize, qreal devicePixelRatio)
{
    // Sizes round up so that a fractional ratio still covers the logical size; for example, 11 ×
    // 1.5 = 16.5 gives 17 pixels.
    QImage image(qCeil(logicalSize.width() * devicePixelRatio), qCeil(logicalSize.height() * devicePixelRatio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// A widget's painter gets the screen's ratio, or that of the image the widget is rendered into.
qreal DevicePixelRatio(const QPainter &painter)
{
    // The horizontal scale of the device transform is taken as the ratio.
    return painter.deviceTransform().m11();
}

TColor LightenColor(const SkinCanvas &canvas, TColor color, int percent)
{
    // The colour is lightened first and only then mapped to the device's palette.
    return canvas.NearestColor(LightenedRGB(color, percent));
}
