// Measuring and drawing menu items: the items' OnMeasureItem and OnDrawItem handlers.
#include "skin/FlatSkin.h"

#include "skin/MenuItems.h"

#include <QAction>
#include <QKeySequence>

namespace {

QString ShortcutText(const QAction *item)
{
    return item->shortcut().toString(QKeySequence::NativeText).trimmed();
}

ItemState MenuItemState(const QAction *item, bool selected)
{
    const QWidget *parent = MenuItem::Parent(item);
    const auto *menu = qobject_cast<const QMenu *>(parent);
    ItemState state;
    state.Selected = selected;
    state.Enabled = item->isEnabled();
    state.Checked = item->isChecked();
    state.BarItem = qobject_cast<const QMenuBar *>(parent) != nullptr;
    state.RightToLeft = parent && parent->layoutDirection() == Qt::RightToLeft;
    state.IsDefault = menu && menu->defaultAction() == item;
    return state;
}

// The icon column on the side the item reads from.
TRect IconColumn(const TRect &r, int iconWidth, const ItemState &state)
{
    return state.RightToLeft ? TRect{r.Right - iconWidth, r.Top, r.Right, r.Bottom}
                             : TRect{r.Left, r.Top, r.Left + iconWidth, r.Bottom};
}

// The check mark's box: around the glyph, widened for a glyph wider than the column, or a
// 10 x 10 box in the middle of the column; one pixel higher on the bar.
TRect MarkRect(const TRect &iconColumn, int glyphWidth, int iconWidth, const ItemState &state)
{
    TRect mark{iconColumn.Left + 1, iconColumn.Top + 2, iconColumn.Right - 3, iconColumn.Bottom - 2};
    if (glyphWidth == 0) {
        mark.Left = iconColumn.Left + (iconColumn.Width() - 10) / 2;
        mark.Top = iconColumn.Top + (iconColumn.Height() - 10) / 2;
        mark.Right = mark.Left + 10;
        mark.Bottom = mark.Top + 10;
    }
    if (glyphWidth > iconWidth) {
        if (state.RightToLeft)
            mark.Left = mark.Right - glyphWidth;
        else
            mark.Right = mark.Left + glyphWidth;
    }
    if (state.BarItem) {
        --mark.Top;
        --mark.Bottom;
    }
    return mark;
}

// The caption's room: past the icon column (4 pixels on the bar) or past a wider glyph. A bar
// item without a glyph takes the whole item; with one, 5 pixels more towards the glyph.
TRect TextRect(const TRect &r, int glyphWidth, int iconWidth, const ItemState &state)
{
    if (state.BarItem && glyphWidth == 0)
        return r;
    const int indent = state.BarItem ? 4 : iconWidth;
    TRect text = r;
    if (state.RightToLeft)
        text.Right = r.Right - glyphWidth < r.Right - indent ? r.Right - glyphWidth - 8 : r.Right - indent;
    else
        text.Left = r.Left + glyphWidth > r.Left + indent ? r.Left + glyphWidth + 4 : r.Left + indent;
    if (state.BarItem && state.RightToLeft)
        text.Right += 5;
    else if (state.BarItem)
        text.Left -= 5;
    return text;
}

} // namespace

// A top-level item of the form's menu bar. A bar that carries the object name of the form's
// menu bar counts as it, so that a bar standing in for it measures its items alike.
bool TFlatSkin::IsFormBarItem(const QAction *item) const
{
    const QMenuBar *formMenu = FormMainMenu(m_ownerForm);
    const QWidget *parent = MenuItem::Parent(item);
    if (!formMenu || !parent)
        return false;
    return parent == formMenu || (!parent->objectName().isEmpty() && parent->objectName() == formMenu->objectName());
}

QSize TFlatSkin::GetItemImageSize(const QAction *item) const
{
    const bool formBarItem = IsFormBarItem(item);
    const int imageIndex = MenuItem::ImageIndex(item);
    const QList<QPixmap> *images = formBarItem ? MenuItem::Images(FormMainMenu(m_ownerForm)) : nullptr;
    bool useList = images && imageIndex != -1;
    if (const QList<QPixmap> *ownImages = MenuItem::Images(MenuItem::Menu(item))) {
        images = ownImages;
        useList = imageIndex != -1;
    }
    QSize size(0, 0);
    if (useList && !images->isEmpty())
        size = images->value(imageIndex, images->first()).size();
    else if (!useList && MenuItem::Bitmap(item).width() > 0)
        size = MenuItem::Bitmap(item).size();
    if (!formBarItem)
        size.setWidth(std::max(size.width(), m_iconWidth));
    return size;
}

// The form's bar items are 8 pixels wider: the bar leaves no space between its items, so
// these pixels keep the captions apart.
void TFlatSkin::SkinMeasureItem(QAction *item, SkinCanvas &canvas, int &width, int &height)
{
    if (!m_active)
        return;
    const bool separator = MenuItem::IsSeparator(item);
    QString text = separator ? QString() : item->text();
    const QString shortcut = ShortcutText(item);
    if (!shortcut.isEmpty())
        text += shortcut + QStringLiteral("WWW");
    canvas.Font = m_font;
    int w = canvas.TextWidth(text) + 5;
    if (text.contains(QLatin1Char('&')))
        w -= canvas.TextWidth(QStringLiteral("&"));
    const QSize image = GetItemImageSize(item);
    if (image.width() > 0)
        w += image.width();
    if (IsFormBarItem(item))
        w += 8;
    width = std::max(width, w);
    if (separator) {
        height = 4;
        return;
    }
    const int textHeight = canvas.TextHeight(text);
    const int itemHeight = std::max(textHeight + RoundHalfEven(textHeight * 75LL, 100), image.height() + 6);
    height = std::max(height, itemHeight);
}

// The item's picture: its own bitmap, or the image of its menu's image list, which wins. An
// image is laid on the colour the canvas shows at (2, 2), which then stays transparent.
QImage TFlatSkin::ItemGlyph(const QAction *item, const SkinCanvas &canvas) const
{
    QImage glyph;
    const QImage bitmap = MenuItem::Bitmap(item);
    if (bitmap.width() > 0)
        glyph = bitmap.convertToFormat(QImage::Format_RGB32);
    const QList<QPixmap> *images = MenuItem::Images(MenuItem::Menu(item));
    const int imageIndex = MenuItem::ImageIndex(item);
    if (images && imageIndex >= 0 && imageIndex < images->size()) {
        const QImage image = images->at(imageIndex).toImage();
        glyph = QImage(image.size(), QImage::Format_RGB32);
        glyph.fill(ToQColor(canvas.Pixel(2, 2)));
        SkinCanvas glyphCanvas(glyph);
        glyphCanvas.DrawTransparent(0, 0, image, FromQRgb(image.pixel(0, image.height() - 1)));
    }
    return glyph;
}

void TFlatSkin::SkinDrawItem(QAction *item, SkinCanvas &canvas, const TRect &rect, bool selected)
{
    if (!m_active)
        return;
    RefreshPalette(canvas);
    const ItemState state = MenuItemState(item, selected);
    canvas.Font = m_font;
    TRect r = rect;
    r.Bottom += 1;
    QImage glyph = ItemGlyph(item, canvas);
    const int glyphWidth = glyph.isNull() ? 0 : glyph.width();
    const TRect iconColumn = IconColumn(r, m_iconWidth, state);

    PaintItemBackground(canvas, r, iconColumn, state);
    canvas.Font.Color = state.Enabled ? m_font.Color : m_disabledColor;
    if (selected && m_drawSelect)
        PaintItemHighlight(canvas, r, state);
    PaintCheckMark(item, state, MarkRect(iconColumn, glyphWidth, m_iconWidth, state), canvas, glyphWidth > 0);
    PaintItemGlyph(item, canvas, glyph, iconColumn, state);
    PaintItemText(item, canvas, TextRect(r, glyphWidth, m_iconWidth, state), state);

    QWidget *window = canvas.Window();
    if (m_flatMenu && !state.BarItem && window && window->window() != m_ownerForm)
        PaintFlatMenuFrame(canvas, state.RightToLeft);
    RehookMenuLevel(item);
}

// The bar's own face on the bar; below it the gradient, or the menu's face beside the icon
// column's.
void TFlatSkin::PaintItemBackground(SkinCanvas &canvas, const TRect &r, const TRect &iconColumn,
                                    const ItemState &state)
{
    if (state.BarItem) {
        canvas.FillRect(r, m_palette.BarFace);
    } else if (m_trueColor && m_gradient) {
        FillIconGradient(canvas, {r.Left, r.Top, r.Right + 2, r.Bottom}, state.RightToLeft);
    } else {
        canvas.FillRect(r, m_palette.MenuFace);
        canvas.FillRect(iconColumn, m_palette.IconFace);
    }
}

// A disabled item below the bar is never highlighted; under a flat frame the highlight keeps
// off the rightmost column.
void TFlatSkin::PaintItemHighlight(SkinCanvas &canvas, const TRect &r, const ItemState &state)
{
    if (state.BarItem) {
        PaintBarHighlight(canvas, state.RightToLeft, m_menuBarColor, r);
        return;
    }
    if (!state.Enabled)
        return;
    canvas.Brush = {m_palette.SelectFill, TBrushStyle::Solid};
    canvas.Pen = {m_palette.SelectFrame, 1, TPenStyle::Solid};
    canvas.Rectangle({r.Left, r.Top + 1, m_flatMenu ? r.Right - 1 : r.Right, r.Bottom - 1});
}

// A separator's line, or the caption with its shortcut three pixels in from the icon column.
void TFlatSkin::PaintItemText(const QAction *item, SkinCanvas &canvas, TRect textRect, const ItemState &state)
{
    if (MenuItem::IsSeparator(item)) {
        PaintSeparator(canvas, textRect, state.RightToLeft);
        return;
    }
    unsigned flags = 0;
    if (state.RightToLeft) {
        textRect.Right -= 3;
        flags = DT_RIGHT | DT_RTLREADING;
    } else {
        textRect.Left += 3;
    }
    PaintItemCaption(QStringLiteral(" ") + item->text(), flags, m_font, state, textRect, canvas, ShortcutText(item));
}

void TFlatSkin::PaintSeparator(SkinCanvas &canvas, const TRect &tr, bool rightToLeft)
{
    const int y = tr.Top + RoundHalfEven(tr.Bottom - tr.Top, 2);
    canvas.Pen = {m_palette.SeparatorLine, 1, TPenStyle::Solid};
    canvas.MoveTo(rightToLeft ? tr.Left : tr.Left + 7, y);
    canvas.LineTo(rightToLeft ? tr.Right - 7 : tr.Right, y);
}

// A frame with a stepped shadow on its right, as if the item stood out of the bar.
void TFlatSkin::PaintBarHighlight(SkinCanvas &canvas, bool rightToLeft, TColor barColor, const TRect &r)
{
    const int L = r.Left, T = r.Top, Rt = r.Right, B = r.Bottom;
    canvas.FillRect(r, m_palette.SelectFill);
    canvas.Pen = {m_palette.SelectFrame, 1, TPenStyle::Solid};
    if (rightToLeft || !m_trueColor) {
        canvas.Polyline({{L, B - 1}, {L, T}, {Rt - 3, T}, {Rt - 3, B - 1}});
        canvas.FillRect({Rt - 2, T + 2, Rt, B}, DarkenColor(barColor, 70));
        canvas.FillRect({Rt - 2, T, Rt, T + 2}, barColor);
        return;
    }
    canvas.Polyline({{L, B - 1}, {L, T}, {Rt - 8, T}, {Rt - 8, B - 1}});
    const TColor bar = m_palette.BarFace;
    canvas.FillRect({Rt - 7, T, Rt, B}, DarkenColor(bar, 10));
    canvas.FillRect({Rt - 7, T + 3, Rt - 2, B}, DarkenColor(bar, 30));
    canvas.FillRect({Rt - 7, T + 5, Rt - 3, B}, DarkenColor(bar, 60));
    canvas.FillRect({Rt - 7, T + 6, Rt - 5, B}, DarkenColor(bar, 100));
    canvas.Pen.Color = bar;
    canvas.Polyline({{Rt - 5, T + 1}, {Rt - 1, T + 1}, {Rt - 1, T + 6}});
    canvas.Polyline({{Rt - 3, T + 2}, {Rt - 2, T + 2}, {Rt - 2, T + 3}, {Rt - 3, T + 3}});
    canvas.Pen.Color = DarkenColor(bar, 10);
    canvas.Polyline({{Rt - 6, T + 3}, {Rt - 3, T + 3}, {Rt - 3, T + 6}, {Rt - 4, T + 6}, {Rt - 4, T + 3}});
    canvas.Pen.Color = DarkenColor(bar, 30);
    canvas.Polyline({{Rt - 5, T + 5}, {Rt - 4, T + 5}, {Rt - 4, T + 9}});
    canvas.Pen.Color = DarkenColor(bar, 40);
    canvas.Polyline({{Rt - 6, T + 5}, {Rt - 6, T + 7}});
}

// A disabled item's mark is filled with whatever brush the background left.
void TFlatSkin::PaintCheckMark(const QAction *item, const ItemState &state, const TRect &k, SkinCanvas &canvas,
                               bool hasGlyph)
{
    if (!state.Checked)
        return;
    canvas.Brush.Style = TBrushStyle::Solid;
    if (state.Enabled)
        canvas.Brush.Color = state.Selected ? m_palette.CheckFillHot : m_palette.CheckFill;
    const auto pen = [&](TColor color) {
        canvas.Pen = {state.Enabled ? color : m_palette.DisabledText, 1, TPenStyle::Solid};
    };
    if (MenuItem::IsRadioItem(item)) {
        pen(m_palette.SelectFrame);
        if (hasGlyph)
            canvas.RoundRect(k, 6, 6);
        else
            canvas.Ellipse(k);
        return;
    }
    if (hasGlyph) {
        pen(m_palette.SelectFrame);
        canvas.Rectangle(k);
        return;
    }
    pen(m_palette.CheckFrame);
    canvas.Rectangle(k);
    pen(clBlack);
    const int L = k.Left, T = k.Top, Rt = k.Right, B = k.Bottom;
    const QPoint strokes[][2] = {{{L + 1, T + 5}, {L + 4, B - 2}}, {{L + 2, T + 5}, {L + 4, B - 3}},
                                 {{L + 2, T + 4}, {L + 5, B - 3}}, {{L + 4, B - 3}, {Rt + 2, T - 1}},
                                 {{L + 4, B - 2}, {Rt - 2, T + 3}}};
    for (const auto &stroke : strokes) {
        canvas.MoveTo(stroke[0].x(), stroke[0].y());
        canvas.LineTo(stroke[1].x(), stroke[1].y());
    }
}

void TFlatSkin::PaintItemCaption(const QString &text, unsigned flags, const TFont &font, const ItemState &state,
                                 const TRect &rect, SkinCanvas &canvas, const QString &shortcut)
{
    const TColor color = CaptionColor(canvas, font, state);
    canvas.Font = font;
    canvas.Font.Color = color;
    TRect tr = rect;
    tr.Top += (tr.Height() - canvas.TextHeight(QStringLiteral("W"))) / 2;
    if (state.IsDefault && state.Enabled) {
        PaintSoftCaption(canvas, text, tr, flags);
        canvas.Font.Color = color;
    }
    canvas.DrawText(text, tr, flags);
    if (!shortcut.isEmpty())
        PaintShortcut(canvas, shortcut, tr, flags, state.RightToLeft);
}

TColor TFlatSkin::CaptionColor(const SkinCanvas &canvas, const TFont &font, const ItemState &state) const
{
    if (state.BarItem && state.Selected && m_useSystemColors)
        return ContrastTextColor(canvas, m_palette.IconFace);
    if (!state.Enabled)
        return m_palette.DisabledText;
    return state.Selected ? m_palette.SelectText : font.Color;
}

// Ten pixels in from the far edge, in a lighter shade of the caption's colour.
void TFlatSkin::PaintShortcut(SkinCanvas &canvas, const QString &shortcut, TRect tr, unsigned flags, bool rightToLeft)
{
    if (m_trueColor)
        canvas.Font.Color = DarkenColor(canvas.Font.Color, -40);
    if (rightToLeft) {
        tr.Left += 10;
        canvas.DrawText(shortcut + QStringLiteral(" "), tr, flags & ~DT_RIGHT);
    } else {
        tr.Right -= 10;
        canvas.DrawText(shortcut + QStringLiteral(" "), tr, flags | DT_RIGHT);
    }
}

// Four passes, each in the darkened colour of the pixel at its own top-left corner, soften
// the caption of a default item before the text itself is drawn.
void TFlatSkin::PaintSoftCaption(SkinCanvas &canvas, const QString &text, const TRect &tr, unsigned flags)
{
    const struct {
        int dx, dy, wider, darken;
    } passes[] = {{1, 0, 0, 30}, {1, 2, 1, 30}, {0, 1, 0, 40}, {1, 1, 1, 60}};
    for (const auto &pass : passes) {
        const TRect passRect{tr.Left + pass.dx, tr.Top + pass.dy, tr.Right + pass.wider, tr.Bottom};
        canvas.Font.Color = DarkenColor(canvas.Pixel(passRect.Left, passRect.Top), pass.darken);
        canvas.DrawText(text, passRect, flags);
    }
}

// One column at a time, lightening faster across the icon column.
void TFlatSkin::FillIconGradient(SkinCanvas &canvas, const TRect &r, bool rightToLeft)
{
    const int columns = r.Right - r.Left + 1;
    int step = 0;
    for (int i = 0; i < columns; ++i) {
        const int x = rightToLeft ? r.Right - 1 - i : r.Left + i;
        const bool acrossIcons = rightToLeft ? r.Right - m_iconWidth + 5 < x && x < r.Right
                                             : r.Left < x && x < r.Left + m_iconWidth + 5;
        step = std::min(step + (acrossIcons ? 3 : 1), 96);
        canvas.FillRect({x, r.Top, x + 1, r.Bottom}, LightenColor(canvas, m_palette.IconFace, step));
    }
}

// Drawn over the window's own raised border: a one-pixel frame, the icon column and the
// background continued to it, and a two-pixel shadow along the right and bottom edges.
void TFlatSkin::PaintFlatMenuFrame(SkinCanvas &windowCanvas, bool rightToLeft)
{
    SkinCanvas &canvas = windowCanvas;
    const TPen savedPen = canvas.Pen;
    const TBrush savedBrush = canvas.Brush;
    const TRect window = canvas.Bounds();
    const int L = window.Left, T = window.Top, Rt = window.Right, B = window.Bottom;
    const int Rt2 = Rt - 2, B2 = B - 2;
    canvas.Brush.Style = TBrushStyle::Clear;
    const auto outline = [&canvas](const TRect &r, TColor color) {
        canvas.Pen = {color, 1, TPenStyle::Solid};
        canvas.Rectangle(r);
    };
    const auto line = [&canvas](QPoint from, QPoint to, TColor color) {
        canvas.Pen = {color, 1, TPenStyle::Solid};
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
    };
    outline({L, T, Rt2, B2}, m_palette.BorderLine);
    if (rightToLeft) {
        outline({L + 1, T + 1, Rt2 - 2, T + 3}, m_palette.MenuFace);
        line({L + 2, T + 2}, {L + 2, B2 - 2}, m_palette.MenuFace);
        line({Rt2 - 2, T + 2}, {Rt2 - 2, B2 - 2}, m_palette.IconFace);
        line({Rt2 - 2, T + 2}, {Rt2 - 1 - m_iconWidth, T + 2}, m_palette.IconFace);
    } else {
        if (m_gradient) {
            FillIconGradient(canvas, {L + 1, T + 1, Rt2 - 3, T + 3}, false);
            canvas.Brush.Style = TBrushStyle::Clear;
        } else {
            outline({L + 1, T + 1, Rt2 - 1, T + 3}, m_palette.MenuFace);
            line({L + 1, T + 2}, {L + 3 + m_iconWidth, T + 2}, m_palette.IconFace);
        }
        outline({L + 1, T + 2, L + 3, B2 - 1}, m_palette.IconFace);
    }
    outline({L + 2, B - 2, Rt, B}, m_palette.ShadowLine);
    outline({Rt - 2, T + 2, Rt, B}, m_palette.ShadowLine);
    outline({L, B - 2, L + 2, B}, clBtnFace);
    outline({Rt - 2, T, Rt, T + 2}, clBtnFace);
    canvas.Pen = savedPen;
    canvas.Brush = savedBrush;
}
