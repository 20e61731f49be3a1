// Icons and glyphs in their states: dimmed, grey, lifted with a shadow.
#include "skin/FlatSkin.h"

#include <QAction>

namespace {

// Converts every pixel; runs of one colour are converted once.
template <typename Convert>
void ConvertPixels(QImage &bitmap, Convert convert)
{
    SkinCanvas canvas(bitmap);
    TColor last = CLR_INVALID;
    TColor converted = CLR_INVALID;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const TColor pixel = canvas.Pixel(x, y);
            if (pixel != last) {
                last = pixel;
                converted = convert(canvas, pixel);
            }
            canvas.SetPixel(x, y, converted);
        }
    }
}

TColor TransparentColor(const QImage &bitmap)
{
    return FromQRgb(bitmap.pixel(0, bitmap.height() - 1));
}

} // namespace

void TFlatSkin::GreyGlyph(QImage &bitmap, int level)
{
    ConvertPixels(bitmap, [level](const SkinCanvas &, TColor pixel) { return GreyShade(pixel, level); });
}

void TFlatSkin::LightenGlyph(QImage &bitmap, int percent)
{
    percent = std::min(percent, 100);
    ConvertPixels(bitmap,
                  [percent](const SkinCanvas &canvas, TColor pixel) { return LightenColor(canvas, pixel, percent); });
}

void TFlatSkin::PaintGlyphShadow(const QImage &bitmap, SkinCanvas &canvas, int x, int y, TColor color)
{
    const TColor transparent = TransparentColor(bitmap);
    for (int j = 0; j < bitmap.height(); ++j)
        for (int i = 0; i < bitmap.width(); ++i)
            if (FromQRgb(bitmap.pixel(i, j)) != transparent)
                canvas.SetPixel(x + i, y + j, color);
}

void TFlatSkin::PaintItemGlyph(const QObject *sender, SkinCanvas &canvas, QImage &bitmap, const TRect &rect,
                               const ItemState &state)
{
    if (bitmap.isNull() || bitmap.width() == 0)
        return;
    const QPoint at = GlyphPosition(sender, bitmap, rect, state);
    SetGlyphLook(bitmap, state);
    if (state.Selected && state.Enabled && !state.Checked)
        PaintGlyphShadow(bitmap, canvas, at.x() + 2, at.y() + 2, DarkenColor(m_palette.SelectFill, 50));
    canvas.DrawTransparent(at.x(), at.y(), bitmap, TransparentColor(bitmap));
}

// A menu item's glyph stands centred in the icon column (on the bar, at its edge); a selected
// glyph is lifted one pixel towards the pointer.
QPoint TFlatSkin::GlyphPosition(const QObject *sender, const QImage &bitmap, const TRect &rect,
                                const ItemState &state) const
{
    int x = rect.Left;
    int y = rect.Top + 1;
    if (qobject_cast<const QAction *>(sender)) {
        y += 2;
        if (bitmap.width() < m_iconWidth)
            x = rect.Left + (m_iconWidth - bitmap.width()) / 2 - 1;
        else
            x = state.RightToLeft ? rect.Right - bitmap.width() - 2 : rect.Left + 2;
    }
    if (state.BarItem)
        x = state.RightToLeft ? rect.Right - bitmap.width() - 5 : rect.Left + 1;
    if (state.Selected && !state.BarItem && state.Enabled && !state.Checked && !state.Focused)
        return {x - 1, y - 1};
    return {x, y};
}

// Dimmed while nothing points at it (on a true-colour device), grey when disabled.
void TFlatSkin::SetGlyphLook(QImage &bitmap, const ItemState &state) const
{
    if (!state.Selected && state.Enabled && !state.Checked && m_trueColor)
        LightenGlyph(bitmap, m_dimLevel);
    if (!state.Enabled) {
        GreyGlyph(bitmap, m_grayLevel);
        LightenGlyph(bitmap, 40);
    }
}
