// The button painters: push buttons, glyph buttons and speed buttons, in the classic look
// or the XP look with rounded corners. They draw the whole face and place glyph and caption.
#include "controls/Controls.h"
#include "skin/ControlSubClass.h"
#include "skin/FlatSkin.h"

using namespace ControlProperties;

// How a button sets its glyph beside its caption.
struct GlyphArrangement {
    TButtonLayout Layout = blGlyphLeft;
    int Spacing = 0;
    int GlyphLeftRaise = 0; // how much higher a glyph on the left stands
};

namespace {

constexpr TColor FocusRingStep = 0x020202;
constexpr TColor HoverRingStep = 0x020200;

void DrawRoundFrame(SkinCanvas &canvas, const TRect &r, TColor color, int arc)
{
    canvas.Pen = {color, 1, TPenStyle::Solid};
    canvas.RoundRect(r, arc, arc);
}

void DrawRoundOutline(SkinCanvas &canvas, const TRect &r, TColor color, int arc)
{
    canvas.Brush.Style = TBrushStyle::Clear;
    DrawRoundFrame(canvas, r, color, arc);
}

void DrawBottomLine(SkinCanvas &canvas, const TRect &s, TColor color)
{
    canvas.Pen = {color, 1, TPenStyle::Solid};
    canvas.MoveTo(s.Left, s.Bottom);
    canvas.LineTo(s.Right, s.Bottom);
}

void XPBottomLine(SkinCanvas &canvas, const TRect &r, TColor color, int arc)
{
    DrawBottomLine(canvas, {r.Left + arc, r.Bottom - 2, r.Right - arc, r.Bottom - 2}, color);
}

// Two rings inside the edge; the lower one a shade apart (an addition to the colour's value).
void InnerRings(SkinCanvas &canvas, const TRect &client, TColor ring, TColor step, int arc)
{
    TRect inner{client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1};
    DrawRoundOutline(canvas, inner, ring, arc / 2);
    inner.Bottom = client.Bottom - 2;
    DrawRoundOutline(canvas, inner, ColorToRGB(ring) + step, arc / 2);
}

// The rounded XP surface on the parent's colour, outlined, with its bottom line.
void XPSurface(SkinCanvas &canvas, const TFlatSkin &skin, const TRect &r, TColor parent, TColor edgePen,
               bool enabled)
{
    const int arc = skin.BtnRoundArc();
    canvas.FillRect(r, parent);
    canvas.Brush = {skin.BtnSurfaceNormalColor(), TBrushStyle::Solid};
    DrawRoundFrame(canvas, r, edgePen, arc);
    canvas.Brush.Style = TBrushStyle::Clear;
    DrawRoundFrame(canvas, r, enabled ? skin.BtnOutLineBorderColor() : skin.ControlDisabledBorderColor(), arc);
    XPBottomLine(canvas, r, skin.BtnSurfaceBottomLineColor(), arc);
}

void XPPressedSurface(SkinCanvas &canvas, const TFlatSkin &skin, const TRect &r)
{
    const int arc = skin.BtnRoundArc();
    canvas.Brush = {skin.BtnSurfaceDownColor(), TBrushStyle::Solid};
    DrawRoundFrame(canvas, r, skin.BtnOutLineBorderColor(), arc);
    XPBottomLine(canvas, r, skin.BtnSurfaceDownBottomLineColor(), arc);
}

struct GlyphPlaces {
    TRect Glyph;
    TRect Text;
};

// Glyph and caption of gw x gh and tw x th, spacing apart, centred together in r. With
// GlyphLeftRaise a glyph on the left stands that much higher.
GlyphPlaces PlaceGlyph(const GlyphArrangement &arrangement, const TRect &r, QSize glyph, QSize text)
{
    const int w = r.Width(), h = r.Height(), spacing = arrangement.Spacing;
    const int gw = glyph.width(), gh = glyph.height(), tw = text.width(), th = text.height();
    GlyphPlaces places{{}, r};
    TRect &gr = places.Glyph;
    TRect &tr = places.Text;
    tr.Left = (w - tw) / 2;
    switch (arrangement.Layout) {
    case blGlyphLeft:
        gr.Left = (w - (spacing + gw + tw)) / 2;
        gr.Top = (h - gh) / 2 - arrangement.GlyphLeftRaise;
        tr.Left = gr.Left + gw + spacing;
        tr.Right = tr.Left + tw;
        break;
    case blGlyphRight:
        gr.Left = (spacing + gw + tw + w) / 2 - gw;
        gr.Top = (h - gh) / 2;
        tr.Right = gr.Left - spacing;
        tr.Left = tr.Right - tw;
        break;
    case blGlyphTop:
        gr.Left = (w - gw) / 2;
        gr.Top = (h - (spacing + gh + th)) / 2;
        tr.Right = tr.Left + tw;
        tr.Top = gr.Top + gh + spacing;
        tr.Bottom = tr.Top + th;
        break;
    case blGlyphBottom:
        gr.Left = (w - gw) / 2;
        gr.Top = (spacing + gh + th + h) / 2 - gh;
        tr.Right = tr.Left + tw;
        tr.Bottom = gr.Top - spacing;
        tr.Top = tr.Bottom - th;
        break;
    }
    gr.Right = gr.Left + gw;
    gr.Bottom = gr.Top + gh;
    return places;
}

QSize TextSize(const SkinCanvas &canvas, const QString &caption)
{
    return {canvas.TextWidth(caption), canvas.TextHeight(caption)};
}

// Image number of a glyph of images side by side, counted from 1.
QImage GlyphImage(const TButtonGlyph &button, int number)
{
    const QImage &glyph = button.Glyph();
    const int width = glyph.width() / button.NumGlyphs();
    return glyph.copy((number - 1) * width, 0, width, glyph.height());
}

// The image for the speed button's state, counted from 1: up, disabled, pressed, down, as far
// as the glyph has them.
int SpeedButtonImage(const TSpeedButton &button, bool mouseDown)
{
    const int images = button.NumGlyphs();
    if (button.Down() && images > 3)
        return 4;
    if (mouseDown && images > 2)
        return 3;
    return !button.isEnabled() && images > 1 ? 2 : 1;
}

struct FaceAndEdge {
    TColor Face;
    TColor Edge;
};

FaceAndEdge SpeedButtonColours(const TSkinPalette &palette, bool hot, bool down, bool enabled)
{
    FaceAndEdge colours{hot ? palette.SelectFill : palette.IconFace, hot ? palette.SelectFrame : clBtnShadow};
    if (down)
        colours = {hot ? palette.CheckFillHot : palette.CheckFill, palette.SelectFrame};
    if (!enabled)
        colours.Edge = clBtnShadow;
    return colours;
}

// What shows through a transparent button is darkened by an AND with a light tint.
void TintWhatShowsThrough(SkinCanvas &canvas, const TSkinPalette &palette, const TRect &r)
{
    QImage tint(r.Width(), r.Height(), QImage::Format_RGB32);
    tint.fill(ToQColor(LightenColor(canvas, palette.SelectFill, canvas.BitsPerPixel() <= 16 ? 40 : 20)));
    canvas.DrawAnd(r.Left, r.Top, tint);
}

// The classic look's darker edge: top and left while sunken, bottom and right otherwise.
void ClassicSpeedButtonEdge(SkinCanvas &canvas, const TRect &r, TColor edge, bool sunken)
{
    canvas.Pen = {DarkenColor(edge, 50), 1, TPenStyle::Solid};
    if (sunken)
        canvas.Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right, r.Top}});
    else
        canvas.Polyline({{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}});
}

} // namespace

// The space key, or the button's access key, which holds it down without the mouse while
// its command starts.
bool TControlSubClass::KeyHoldsDown() const
{
    const auto *button = qobject_cast<const QAbstractButton *>(m_control.data());
    return m_isSpaceDown || (!m_isMouseDown && button && button->isDown());
}

void TControlSubClass::PaintButtonFrame(SkinCanvas &canvas, int classicArc)
{
    const TSkinPalette &palette = m_skin->Palette();
    TColor face = palette.IconFace;
    TColor edge = clBtnShadow;
    if (m_isHot || KeyHoldsDown()) {
        face = LightenColor(canvas, clBtnFace, 60);
        edge = LightenColor(canvas, palette.SelectFrame, 60);
    }
    if (!m_isHot && m_hasFocus)
        edge = LightenColor(canvas, palette.SelectFrame, 60);
    const TRect r = TRect::FromQRect(m_control->rect());
    const TColor parent = ParentColor(m_control);
    canvas.FillRect(r, parent);
    canvas.Brush = {face, TBrushStyle::Solid};
    canvas.Pen = {LightenColor(canvas, edge, 30), 1, TPenStyle::Solid};
    if (UsesXPLook())
        XPSurface(canvas, *m_skin, r, parent, canvas.Pen.Color, m_control->isEnabled());
    else
        canvas.RoundRect(r, classicArc, classicArc);
    if (!m_control->isEnabled())
        return;
    if (UsesXPLook()) {
        PaintXPRingsOrPressedSurface(canvas, r);
        return;
    }
    canvas.Pen = {DarkenColor(edge, 50), 1, TPenStyle::Solid};
    const int L = r.Left, T = r.Top, Rt = r.Right, B = r.Bottom;
    if ((m_isMouseDown && m_isHot) || KeyHoldsDown())
        canvas.Polyline({{L, B - 2}, {L, T + 1}, {L + 1, T}, {Rt - 1, T}});
    else
        canvas.Polyline({{Rt - 1, T + 1}, {Rt - 1, B - 2}, {Rt - 2, B - 1}, {L, B - 1}});
}

// An enabled XP-look button: the blue ring while it has the focus, the orange one under the
// mouse, the darker surface while pressed.
void TControlSubClass::PaintXPRingsOrPressedSurface(SkinCanvas &canvas, const TRect &r)
{
    const bool pressed = m_isMouseDown || KeyHoldsDown();
    const int arc = m_skin->BtnRoundArc();
    if (m_hasFocus && !m_isHot && !pressed)
        InnerRings(canvas, r, m_skin->BtnInnerBorderFocusColor(), FocusRingStep, arc);
    if (m_isHot && !pressed)
        InnerRings(canvas, r, m_skin->BtnInnerBorderMoveColor(), HoverRingStep, arc);
    if (pressed)
        XPPressedSurface(canvas, *m_skin, r);
}

// A button's glyph is selected under the mouse; its caption never is.
ItemState TControlSubClass::ButtonState(bool checked, bool isDefault) const
{
    ItemState state;
    state.Selected = m_isHot;
    state.Focused = m_hasFocus;
    state.Enabled = m_control->isEnabled();
    state.Checked = checked;
    state.RightToLeft = RightToLeft(m_control);
    state.IsDefault = isDefault;
    return state;
}

void TControlSubClass::PaintButtonCaption(SkinCanvas &canvas, const TRect &tr, ItemState state)
{
    state.Selected = false;
    const QString caption = static_cast<const QAbstractButton *>(m_control.data())->text();
    m_skin->PaintItemCaption(caption, state.RightToLeft ? DT_RTLREADING : 0, ControlFont(m_control), state, tr, canvas,
                             QString());
}

// Glyph and caption placed together by layout, spacing apart.
void TControlSubClass::PaintGlyphAndCaption(SkinCanvas &canvas, QImage glyph, const GlyphArrangement &arrangement,
                                            const ItemState &state)
{
    canvas.Font = ControlFont(m_control);
    const QString caption = static_cast<const QAbstractButton *>(m_control.data())->text();
    const GlyphPlaces places = PlaceGlyph(arrangement, TRect::FromQRect(m_control->rect()), glyph.size(),
                                          TextSize(canvas, caption));
    m_skin->PaintItemGlyph(m_control, canvas, glyph, places.Glyph, state);
    PaintButtonCaption(canvas, places.Text, state);
}

void TControlSubClass::SkinButton(SkinCanvas &canvas)
{
    m_skin->RefreshPalette(canvas);
    const auto *button = static_cast<const QPushButton *>(m_control.data());
    PaintButtonFrame(canvas, m_skin->BtnRoundArc());
    canvas.Font = ControlFont(button);
    TRect tr = TRect::FromQRect(button->rect());
    tr.Left = (tr.Width() - canvas.TextWidth(button->text())) / 2;
    PaintButtonCaption(canvas, tr, ButtonState(false, button->isDefault()));
}

void TControlSubClass::SkinBitBtn(SkinCanvas &canvas)
{
    m_skin->RefreshPalette(canvas);
    const auto *button = static_cast<const TBitBtn *>(m_control.data());
    PaintButtonFrame(canvas, 4);
    GlyphArrangement arrangement;
    arrangement.Layout = button->Layout();
    arrangement.Spacing = button->text().trimmed().isEmpty() ? 0 : button->Spacing();
    PaintGlyphAndCaption(canvas, GlyphImage(*button, 1), arrangement, ButtonState(false, button->isDefault()));
}

void TControlSubClass::SkinSpeedButton(SkinCanvas &canvas)
{
    m_skin->RefreshPalette(canvas);
    const auto *button = static_cast<const TSpeedButton *>(m_control.data());
    PaintSpeedButtonFace(canvas, *button);
    GlyphArrangement arrangement;
    arrangement.Layout = button->Layout();
    if (RightToLeft(button) && (arrangement.Layout == blGlyphLeft || arrangement.Layout == blGlyphRight))
        arrangement.Layout = arrangement.Layout == blGlyphLeft ? blGlyphRight : blGlyphLeft;
    arrangement.Spacing = button->text().isEmpty() ? 0 : button->Spacing();
    arrangement.GlyphLeftRaise = 1;
    PaintGlyphAndCaption(canvas, GlyphImage(*button, SpeedButtonImage(*button, m_isMouseDown)), arrangement,
                         ButtonState(button->Down() || m_isMouseDown, false));
}

void TControlSubClass::PaintSpeedButtonFace(SkinCanvas &canvas, const TSpeedButton &button)
{
    const bool hot = m_isHot;
    const bool down = button.Down();
    const FaceAndEdge colours = SpeedButtonColours(m_skin->Palette(), hot, down, button.isEnabled());
    const TRect r = TRect::FromQRect(button.rect());
    if ((down || hot) && button.Transparent())
        TintWhatShowsThrough(canvas, m_skin->Palette(), r);
    const TColor edgePen = LightenColor(canvas, colours.Edge, 30);
    canvas.Brush = {colours.Face, button.Transparent() ? TBrushStyle::Clear : TBrushStyle::Solid};
    canvas.Pen = {button.Flat() && !button.Transparent() && !down && !hot ? colours.Face : edgePen, 1,
                  TPenStyle::Solid};
    if (!(button.Transparent() && button.Flat() && !hot && !down))
        canvas.Rectangle(r);
    if (UsesXPLook())
        XPSurface(canvas, *m_skin, r, ParentColor(&button), edgePen, button.isEnabled());
    if (!button.isEnabled())
        return;
    if (UsesXPLook())
        PaintXPRingsOrPressedSurface(canvas, r);
    else if (!button.Flat())
        ClassicSpeedButtonEdge(canvas, r, colours.Edge, m_isMouseDown || down);
}
