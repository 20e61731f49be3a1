#pragma once

#include "skin/canvas/SkinCanvas.h"
#include "skin/canvas/SkinColors.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <initializer_list>

class QAction;
class QWidget;
class MenuStyle;
class TControlBar;

// Parent kinds whose children may be skinned.
enum TXPContainer {
    xccForm, xccFrame, xccToolbar, xccCoolbar, xccControlbar, xccPanel, xccScrollBox, xccGroupBox, xccTabSheet,
    xccPageScroller
};
// Menu and control kinds that are skinned. xcToolbar only keeps its place in the set (bit 2):
// no tool bar is skinned.
enum TXPControl {
    xcMainMenu, xcPopupMenu, xcToolbar, xcControlbar, xcCombo, xcEdit, xcMaskEdit, xcMemo, xcRichEdit, xcCheckBox,
    xcRadioButton, xcButton, xcBitBtn, xcSpeedButton, xcPanel, xcGroupBox
};

// A set of up to sixteen elements, element n in bit n.
template <typename Element, int Count>
class TSmallSet {
public:
    static constexpr quint16 AllBits = quint16((1u << Count) - 1);

    constexpr TSmallSet() = default;
    constexpr explicit TSmallSet(quint16 bits) : m_bits(quint16(bits & AllBits)) {}
    constexpr TSmallSet(std::initializer_list<Element> elements)
    {
        for (Element element : elements)
            m_bits = quint16(m_bits | (1u << element));
    }
    static constexpr TSmallSet All() { return TSmallSet(AllBits); }

    constexpr bool Contains(Element element) const { return m_bits & (1u << element); }
    constexpr quint16 Bits() const { return m_bits; }
    constexpr bool operator==(TSmallSet other) const { return m_bits == other.m_bits; }
    constexpr bool operator!=(TSmallSet other) const { return m_bits != other.m_bits; }

private:
    quint16 m_bits = 0;
};

using TXPContainers = TSmallSet<TXPContainer, 10>;
using TXPControls = TSmallSet<TXPControl, 16>;

// The colours all painting uses, recomputed before every painting.
struct TSkinPalette {
    TColor MenuFace = clWhite;
    TColor IconFace = clWhite;
    TColor SelectFill = clWhite;
    TColor SelectFrame = clBlack;
    TColor SelectText = clBlack;
    TColor CheckFill = clWhite;
    TColor CheckFillHot = clWhite;
    TColor CheckFrame = clBlack;
    TColor BarFace = clWhite;
    TColor DisabledText = clGray;
    TColor SeparatorLine = clGray;
    TColor BorderLine = clGray;
    TColor ShadowLine = clGray;
};

// The XP look's corner arc and colours: what ControlUseTrueXPStyle resets them to, and what
// every form of the program stores.
struct XPLookSettings {
    int BtnRoundArc = 5;
    TColor BtnOutLineBorderColor = RGB(0, 60, 115);
    TColor BtnInnerBorderMoveColor = RGB(255, 178, 49);
    TColor BtnInnerBorderFocusColor = RGB(140, 174, 231);
    TColor BtnSurfaceNormalColor = RGB(255, 251, 247);
    TColor BtnSurfaceDownColor = RGB(231, 231, 222);
    TColor BtnSurfaceBottomLineColor = RGB(231, 231, 222);
    TColor BtnSurfaceDownBottomLineColor = RGB(239, 235, 231);
    TColor RdoChkControlChkColor = RGB(0, 162, 0);
    TColor ComboBoxChkColor = RGB(74, 105, 140);
    TColor ComboboxSurfaceMoveColor = RGB(214, 231, 255);
    TColor ControlDisabledBorderColor = RGB(198, 199, 181);
    // Not stored with a form: the fill of a combo box's button while its list is down.
    TColor ComboDroppedColor = RGB(140, 162, 247);
};

// The state a menu item or a button is painted in.
struct ItemState {
    bool Selected = false; // a menu's current item, or a button under the mouse
    bool Focused = false;
    bool Enabled = true;
    bool Checked = false;
    bool BarItem = false; // a top-level item of a menu bar
    bool RightToLeft = false;
    bool IsDefault = false; // a menu's default item, or a default button
};

// The skin of a form: dropped on a form and made Active, it owner-draws the form's menus
// (their items carry its measuring and drawing handlers) and attaches itself to the form's
// controls to paint over them. One per form, a child of the form, named FlatSkin1.
class TFlatSkin : public QObject {
    Q_OBJECT
public:
    // The owner must be a form (a top-level window); anything else fails with PelmoraError.
    explicit TFlatSkin(QWidget *owner);
    ~TFlatSkin() override;

    // Properties, in the order AddFormSkin sets them. Setters without a comment only store.
    int DimLevel() const { return m_dimLevel; }
    void SetDimLevel(int level) { m_dimLevel = quint8(level); }
    int GrayLevel() const { return m_grayLevel; }
    void SetGrayLevel(int level) { m_grayLevel = quint8(level); }
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font); // redraws the menu bar
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }
    TColor IconBackColor() const { return m_iconBackColor; }
    void SetIconBackColor(TColor color) { m_iconBackColor = color; }
    TColor MenuBarColor() const { return m_menuBarColor; }
    void SetMenuBarColor(TColor color); // redraws the menu bar
    TColor SelectColor() const { return m_selectColor; }
    void SetSelectColor(TColor color) { m_selectColor = color; }
    TColor SelectBorderColor() const { return m_selectBorderColor; }
    void SetSelectBorderColor(TColor color) { m_selectBorderColor = color; }
    TColor SelectFontColor() const { return m_selectFontColor; }
    void SetSelectFontColor(TColor color) { m_selectFontColor = color; }
    TColor DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(TColor color) { m_disabledColor = color; }
    TColor SeparatorColor() const { return m_separatorColor; }
    void SetSeparatorColor(TColor color) { m_separatorColor = color; }
    TColor CheckedColor() const { return m_checkedColor; }
    void SetCheckedColor(TColor color) { m_checkedColor = color; }
    int IconWidth() const { return m_iconWidth; }
    void SetIconWidth(int width) { m_iconWidth = width; }
    bool DrawSelect() const { return m_drawSelect; }
    void SetDrawSelect(bool on) { m_drawSelect = on; }
    bool UseSystemColors() const { return m_useSystemColors; }
    void SetUseSystemColors(bool on); // redraws the menu bar
    // Consulted whenever handlers are installed: activation, set changes, drawn items.
    bool OverrideOwnerDraw() const { return m_overrideOwnerDraw; }
    void SetOverrideOwnerDraw(bool on) { m_overrideOwnerDraw = on; }
    bool Gradient() const { return m_gradient; }
    void SetGradient(bool on) { m_gradient = on; }
    bool FlatMenu() const { return m_flatMenu; }
    void SetFlatMenu(bool on) { m_flatMenu = on; }
    // Kept only: hooking inserted items at once would change nothing for an active skin.
    bool AutoDetect() const { return m_autoDetect; }
    void SetAutoDetect(bool on) { m_autoDetect = on; }
    TXPContainers XPContainers() const { return m_xpContainers; }
    void SetXPContainers(TXPContainers containers); // rehooks an active skin when it changes
    TXPControls XPControls() const { return m_xpControls; }
    void SetXPControls(TXPControls controls); // rehooks an active skin when it changes
    bool Active() const { return m_active; }
    void SetActive(bool active); // hooks or unhooks the form, redraws the menu bar
    bool ControlUseTrueXPStyle() const { return m_controlUseTrueXPStyle; }
    void SetControlUseTrueXPStyle(bool on); // true resets the arc and the XP colours
    int BtnRoundArc() const { return m_xp.BtnRoundArc; }
    void SetBtnRoundArc(int arc) { m_xp.BtnRoundArc = arc; }
    TColor BtnOutLineBorderColor() const { return m_xp.BtnOutLineBorderColor; }
    void SetBtnOutLineBorderColor(TColor color) { m_xp.BtnOutLineBorderColor = color; }
    TColor BtnInnerBorderMoveColor() const { return m_xp.BtnInnerBorderMoveColor; }
    void SetBtnInnerBorderMoveColor(TColor color) { m_xp.BtnInnerBorderMoveColor = color; }
    TColor BtnInnerBorderFocusColor() const { return m_xp.BtnInnerBorderFocusColor; }
    void SetBtnInnerBorderFocusColor(TColor color) { m_xp.BtnInnerBorderFocusColor = color; }
    TColor BtnSurfaceNormalColor() const { return m_xp.BtnSurfaceNormalColor; }
    void SetBtnSurfaceNormalColor(TColor color) { m_xp.BtnSurfaceNormalColor = color; }
    TColor BtnSurfaceDownColor() const { return m_xp.BtnSurfaceDownColor; }
    void SetBtnSurfaceDownColor(TColor color) { m_xp.BtnSurfaceDownColor = color; }
    TColor BtnSurfaceBottomLineColor() const { return m_xp.BtnSurfaceBottomLineColor; }
    void SetBtnSurfaceBottomLineColor(TColor color) { m_xp.BtnSurfaceBottomLineColor = color; }
    TColor BtnSurfaceDownBottomLineColor() const { return m_xp.BtnSurfaceDownBottomLineColor; }
    void SetBtnSurfaceDownBottomLineColor(TColor color) { m_xp.BtnSurfaceDownBottomLineColor = color; }
    TColor RdoChkControlChkColor() const { return m_xp.RdoChkControlChkColor; }
    void SetRdoChkControlChkColor(TColor color) { m_xp.RdoChkControlChkColor = color; }
    TColor ComboBoxChkColor() const { return m_xp.ComboBoxChkColor; }
    void SetComboBoxChkColor(TColor color) { m_xp.ComboBoxChkColor = color; }
    TColor ComboboxSurfaceMoveColor() const { return m_xp.ComboboxSurfaceMoveColor; }
    void SetComboboxSurfaceMoveColor(TColor color) { m_xp.ComboboxSurfaceMoveColor = color; }
    TColor ControlDisabledBorderColor() const { return m_xp.ControlDisabledBorderColor; }
    void SetControlDisabledBorderColor(TColor color) { m_xp.ControlDisabledBorderColor = color; }
    TColor ComboDroppedColor() const { return m_xp.ComboDroppedColor; }

    QWidget *OwnerForm() const { return m_ownerForm; }

    // The font colour when color is light enough to carry it, else color lightened by 90.
    TColor ContrastTextColor(const SkinCanvas &canvas, TColor color) const;

    // Recomputes TrueColor and the palette for the canvas about to be painted; every painter
    // calls it first.
    void RefreshPalette(const SkinCanvas &canvas);
    const TSkinPalette &Palette() const { return m_palette; }
    bool TrueColor() const { return m_trueColor; }

    // The activation walk over the form's components: installs or removes the menus'
    // owner drawing and item handlers, and the control records.
    void HookComponents(QWidget *form, bool install, bool refresh);
    // Gives the skin's handlers to an item's whole menu level and what lies beneath, so
    // that items added after activation are drawn as soon as their level is.
    void RehookMenuLevel(QAction *item);

    // Paints a band of a control bar, as its OnBandPaint (control painting); options tells
    // what the bar draws around the band afterwards.
    void SkinControlBarBand(TControlBar *bar, SkinCanvas &canvas, const TRect &band, int &options);

    // The items' handlers (menu painting).
    void SkinMeasureItem(QAction *item, SkinCanvas &canvas, int &width, int &height);
    void SkinDrawItem(QAction *item, SkinCanvas &canvas, const TRect &rect, bool selected);
    // The width and height of an item's image; items below the bar are at least IconWidth wide.
    QSize GetItemImageSize(const QAction *item) const;

    // The pieces of item painting; buttons use PaintItemGlyph and PaintItemCaption too,
    // with the button as sender.
    void PaintBarHighlight(SkinCanvas &canvas, bool rightToLeft, TColor barColor, const TRect &r);
    void PaintCheckMark(const QAction *item, const ItemState &state, const TRect &k, SkinCanvas &canvas,
                        bool hasGlyph);
    // Draws bitmap (which it changes: dimmed, grey, ...) in its state within rect.
    void PaintItemGlyph(const QObject *sender, SkinCanvas &canvas, QImage &bitmap, const TRect &rect,
                        const ItemState &state);
    // Draws a caption with DT_* flags, and a shortcut text when one is given, in its state.
    void PaintItemCaption(const QString &text, unsigned flags, const TFont &font, const ItemState &state,
                          const TRect &rect, SkinCanvas &canvas, const QString &shortcut);
    void FillIconGradient(SkinCanvas &canvas, const TRect &r, bool rightToLeft);
    // The flat frame and shadow of a drop-down menu, on a canvas that covers its whole window.
    void PaintFlatMenuFrame(SkinCanvas &windowCanvas, bool rightToLeft);

    // Pixel operations on glyph bitmaps.
    static void GreyGlyph(QImage &bitmap, int level);
    static void LightenGlyph(QImage &bitmap, int percent);
    static void PaintGlyphShadow(const QImage &bitmap, SkinCanvas &canvas, int x, int y, TColor color);

private:
    static constexpr int KeepOwnLookTag = 999; // of a menu, an item or a control the skin leaves alone

    bool IsFormBarItem(const QAction *item) const;
    QImage ItemGlyph(const QAction *item, const SkinCanvas &canvas) const;
    void PaintItemBackground(SkinCanvas &canvas, const TRect &r, const TRect &iconColumn, const ItemState &state);
    void PaintItemHighlight(SkinCanvas &canvas, const TRect &r, const ItemState &state);
    void PaintItemText(const QAction *item, SkinCanvas &canvas, TRect textRect, const ItemState &state);
    void PaintSeparator(SkinCanvas &canvas, const TRect &tr, bool rightToLeft);
    TColor CaptionColor(const SkinCanvas &canvas, const TFont &font, const ItemState &state) const;
    void PaintSoftCaption(SkinCanvas &canvas, const QString &text, const TRect &tr, unsigned flags);
    void PaintShortcut(SkinCanvas &canvas, const QString &shortcut, TRect tr, unsigned flags, bool rightToLeft);
    QPoint GlyphPosition(const QObject *sender, const QImage &bitmap, const TRect &rect,
                         const ItemState &state) const;
    void SetGlyphLook(QImage &bitmap, const ItemState &state) const;
    void LoadSystemMenuFont();
    void SetPaletteFromProperties(const SkinCanvas &canvas);
    void SetPaletteFromSystemColors(const SkinCanvas &canvas);
    void RedrawMenuBar();
    void Rehook(const std::function<void()> &storeNewSet);

    void HookMenu(QWidget *menu, bool install);
    void SetOwnerDraw(QWidget *menu, bool on);
    void HookItemTree(QAction *item, bool install);
    void InstallItemHandlers(QAction *item);
    void RemoveItemHandlers(QAction *item);
    void RehookItemTree(QAction *item);
    bool IsOwnHandler(const QAction *item) const;
    // The control steps of the walk (control hooking): control records and control bars.
    void HookControls(QObject *component, bool install, bool refresh);
    void HookControlBar(TControlBar *bar, bool install, bool refresh);

    QWidget *m_ownerForm = nullptr;
    MenuStyle *m_menuStyle = nullptr;
    TSkinPalette m_palette;
    bool m_trueColor = true;

    quint8 m_dimLevel = 30;
    quint8 m_grayLevel = 10;
    TFont m_font;
    TColor m_color = clBtnFace;
    TColor m_iconBackColor = clBtnFace;
    TColor m_menuBarColor = clBtnFace;
    TColor m_selectColor = clHighlight;
    TColor m_selectBorderColor = clHighlight;
    TColor m_selectFontColor = clMenuText;
    TColor m_disabledColor = clInactiveCaption;
    TColor m_separatorColor = clBtnFace;
    TColor m_checkedColor = clHighlight;
    int m_iconWidth = 24;
    bool m_drawSelect = true;
    bool m_useSystemColors = true;
    bool m_overrideOwnerDraw = false;
    bool m_gradient = false;
    bool m_flatMenu = false;
    bool m_autoDetect = false;
    TXPContainers m_xpContainers = TXPContainers::All();
    TXPControls m_xpControls = TXPControls::All();
    bool m_active = false;
    bool m_controlUseTrueXPStyle = true;
    XPLookSettings m_xp;
};
