/*
 * Manages the skin's life on its form: the constructor checks the owner and loads defaults, and
 * SetActive or a change of the XP sets walks the form's components through HookComponents. The
 * walk gives the main menu and stand-alone popup menus the skin's MenuStyle, down through their
 * drop-downs, and gives each item drawing and measuring handlers owned by the skin, so that
 * removal clears only those. RefreshPalette turns the colour properties, or system colours when
 * UseSystemColors is on, into m_palette before painting. Setters that affect measuring resend a
 * style change to the menu bar.
 */
#include "skin/FlatSkin.h"

#include "desktop/Errors.h"
#include "skin/MenuItems.h"
#include "skin/MenuStyle.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Every component of the form, parents before their children, in the order they were made.
// Components already freed while their form is being destroyed are passed over.
template <typename Visit>
void ForEachComponent(QObject *parent, const QObject *skip, const Visit &visit)
{
    // Children are copied into QPointers first, so a child freed during the walk reads as null
    // instead of dangling.
    QList<QPointer<QObject>> children;
    for (QObject *child : parent->children())
        children << child;
    for (const QPointer<QObject> &child : children) {
        // skip is the skin itself, so neither it nor its MenuStyle child is ever visited.
        if (!child || child == skip)
            continue;
        visit(child.data());
        // The visitor may have freed the child, so it is checked again before the walk descends.
        if (child)
            ForEachComponent(child.data(), skip, visit);
    }
}

// A menu of its own, not the drop-down of an item.
bool IsPopupMenu(QMenu *menu)
{
    // Drop-downs have a parent item and are reached through their menu's own walk instead.
    return MenuItem::Parent(menu->menuAction()) == nullptr;
}

} // namespace

TFlatSkin::TFlatSkin(QWidget *owner)
    : QObject(owner)
{
    // This check runs before any state is set up, so a refused owner leaves nothing behind.
    if (!owner || !owner->isWindow())
        throw PelmoraError(QStringLiteral("Invalid class typecast"));
    // Sets m_xp to the XPLookSettings defaults.
    SetControlUseTrueXPStyle(true);
    LoadSystemMenuFont();
    m_ownerForm = owner;
    // The select font colour starts as the colour just loaded, clMenuText.
    m_selectFontColor = m_font.Color;
    // Parented to the skin so it is freed with it; the walk's skip keeps it out of the hooking.
    m_menuStyle = new MenuStyle;
    m_menuStyle->setParent(this);
}

// Menus go back to Qt's own drawing; controls are left as they are, since the skin goes only
// with its form.
TFlatSkin::~TFlatSkin()
{
    // refresh is false: only the removal runs, with nothing repainted.
    HookComponents(m_ownerForm, false, false);
}

void TFlatSkin::SetControlUseTrueXPStyle(bool on)
{
    m_controlUseTrueXPStyle = on;
    if (on)
        m_xp = XPLookSettings();
}

void TFlatSkin::LoadSystemMenuFont()
{
    m_font.Font = QApplication::font("QMenu");
    m_font.Color = clMenuText;
}

void TFlatSkin::SetFont(const TFont &font)
{
    m_font = font;
    RedrawMenuBar();
}

void TFlatSkin::SetMenuBarColor(TColor color)
{
    m_menuBarColor = color;
    RedrawMenuBar();
}

void TFlatSkin::SetUseSystemColors(bool on)
{
    m_useSystemColors = on;
    RedrawMenuBar();
}

void TFlatSkin::SetActive(bool active)
{
    // An unchanged value returns here, so the same walk is never run twice in a row.
    if (active == m_active)
        return;
    m_active = active;
    HookComponents(m_ownerForm, active, true);
    RedrawMenuBar();
}

// An active skin takes its hooks off under the old set and puts them on under the new one.
void TFlatSkin::Rehook(const std::function<void()> &storeNewSet)
{
    // The removal walk runs with m_active false under the old set, then the install walk with
    // m_active true under the new one.
    m_active = false;
    HookComponents(m_ownerForm, false, true);
    m_active = true;
    storeNewSet();
    HookComponents(m_ownerForm, true, true);
}

void TFlatSkin::SetXPContainers(TXPContainers containers)
{
    // On the rehook path the store below writes the same value again; an inactive or unchanged
    // skin only stores.
    if (containers != m_xpContainers && m_active)
        Rehook([&] { m_xpContainers = containers; });
    m_xpContainers = containers;
}

void TFlatSkin::SetXPControls(TXPControls controls)
{
    if (controls != m_xpControls && m_active)
        Rehook([&] { m_xpControls = controls; });
    m_xpControls = controls;
}

// Measuring depends on the handlers and the font, so the bar measures its items again.
void TFlatSkin::RedrawMenuBar()
{
    QMenuBar *bar = FormMainMenu(m_ownerForm);
    if (!bar)
        return;
    QEvent change(QEvent::StyleChange);
    // Sent synchronously before update, so the bar has its new sizes when it repaints.
    QCoreApplication::sendEvent(bar, &change);
    bar->update();
}

TColor TFlatSkin::ContrastTextColor(const SkinCanvas &canvas, TColor color) const
{
    const TColor rgb = ColorToRGB(color);
    // White (255,255,255) gives (255+255)/2 = 255 > 150, so the font colour; navy (0,0,128) gives
    // 64 and green 0, so navy lightened by 90.
    if ((GetRValue(rgb) + GetBValue(rgb)) / 2 > 150 || GetGValue(rgb) > 200)
        return ColorToRGB(m_font.Color);
    return LightenColor(canvas, color, 90);
}

void TFlatSkin::RefreshPalette(const SkinCanvas &canvas)
{
    // 16 bits per pixel or more counts as true colour; an 8-bit canvas gets the plain fallback
    // colours.
    m_trueColor = canvas.BitsPerPixel() >= 16;
    SetPaletteFromProperties(canvas);
    // The property palette is built first and then overwritten. With system colours on, the font
    // from SetFont is also replaced by the system menu font on each refresh.
    if (m_useSystemColors) {
        LoadSystemMenuFont();
        SetPaletteFromSystemColors(canvas);
    }
}

void TFlatSkin::SetPaletteFromProperties(const SkinCanvas &canvas)
{
    // On a true-colour canvas SelectFill is m_selectColor lightened by 68; on fewer colours it is
    // m_selectColor itself.
    const auto pick = [this](TColor trueColor, TColor fewerColors) {
        return ColorToRGB(m_trueColor ? trueColor : fewerColors);
    };
    m_palette.MenuFace = ColorToRGB(m_color);
    m_palette.IconFace = ColorToRGB(m_iconBackColor);
    m_palette.SelectFill = pick(LightenColor(canvas, m_selectColor, 68), m_selectColor);
    m_palette.SelectFrame = ColorToRGB(m_selectBorderColor);
    m_palette.SelectText = ColorToRGB(m_selectFontColor);
    m_palette.CheckFill = pick(LightenColor(canvas, m_selectColor, 80), clWhite);
    m_palette.CheckFillHot = pick(LightenColor(canvas, m_selectColor, 50), clSilver);
    m_palette.CheckFrame = ColorToRGB(m_checkedColor);
    m_palette.BarFace = ColorToRGB(m_menuBarColor);
    m_palette.DisabledText = ColorToRGB(m_disabledColor);
    m_palette.SeparatorLine = ColorToRGB(m_separatorColor);
    m_palette.BorderLine = pick(DarkenColor(clBtnFace, 90), clBtnShadow);
    m_palette.ShadowLine = pick(DarkenColor(clBtnFace, 76), clBtnShadow);
}

// BorderLine and ShadowLine keep the values the properties gave them.
void TFlatSkin::SetPaletteFromSystemColors(const SkinCanvas &canvas)
{
    const auto pick = [this](TColor trueColor, TColor fewerColors) {
        return ColorToRGB(m_trueColor ? trueColor : fewerColors);
    };
    m_palette.MenuFace = pick(LightenColor(canvas, clBtnFace, 86), clWhite);
    m_palette.IconFace = pick(LightenColor(canvas, clBtnFace, 16), clBtnFace);
    m_palette.SelectFill = pick(LightenColor(canvas, clHighlight, 68), clWhite);
    m_palette.SelectFrame = ColorToRGB(clHighlight);
    m_palette.SelectText = ColorToRGB(m_font.Color);
    m_palette.CheckFill = pick(LightenColor(canvas, clHighlight, 80), clWhite);
    m_palette.CheckFillHot = pick(LightenColor(canvas, clHighlight, 50), clWhite);
    m_palette.CheckFrame = ColorToRGB(clHighlight);
    m_palette.BarFace = ColorToRGB(clBtnFace);
    m_palette.DisabledText = pick(LightenColor(canvas, clBtnShadow, 10), clBtnShadow);
    m_palette.SeparatorLine = pick(LightenColor(canvas, clBtnShadow, 25), clBtnShadow);
}

void TFlatSkin::HookComponents(QWidget *form, bool install, bool refresh)
{
    ForEachComponent(form, this, [&](QObject *component) {
        if (auto *mainMenu = qobject_cast<QMenuBar *>(component)) {
            // A main menu tagged KeepOwnLookTag keeps its look; popups are not tested for the tag
            // here. Every component, menus included, still reaches HookControls.
            if (m_xpControls.Contains(xcMainMenu) && Tag(mainMenu) != KeepOwnLookTag)
                HookMenu(mainMenu, install);
        } else if (auto *popup = qobject_cast<QMenu *>(component); popup && IsPopupMenu(popup)) {
            if (m_xpControls.Contains(xcPopupMenu))
                HookMenu(popup, install);
        }
        HookControls(component, install, refresh);
    });
}

// A menu without items keeps its owner drawing as it is.
void TFlatSkin::HookMenu(QWidget *menu, bool install)
{
    // SetOwnerDraw is called once per item, repeating the same style, so a menu with no actions is
    // never switched.
    for (QAction *item : menu->actions()) {
        SetOwnerDraw(menu, install);
        HookItemTree(item, install);
    }
}

// The flag holds for the menu and every drop-down beneath it.
void TFlatSkin::SetOwnerDraw(QWidget *menu, bool on)
{
    // The one MenuStyle is shared by every hooked menu, and setStyle does not hand it ownership.
    menu->setStyle(on ? m_menuStyle : nullptr);
    for (QAction *item : menu->actions()) {
        if (item->menu())
            SetOwnerDraw(item->menu(), on);
    }
}

void TFlatSkin::HookItemTree(QAction *item, bool install)
{
    if (install)
        InstallItemHandlers(item);
    else
        RemoveItemHandlers(item);
    for (QAction *subItem : MenuItem::SubItems(item))
        HookItemTree(subItem, install);
}

void TFlatSkin::InstallItemHandlers(QAction *item)
{
    if (Tag(item) == KeepOwnLookTag)
        return;
    MenuItemEvents &events = MenuItemEvents::Of(item);
    // A handler the application assigned stays unless OverrideOwnerDraw is set. Each handler
    // records this skin as owner so that RemoveItemHandlers can tell it apart.
    if (!events.OnDrawItem || m_overrideOwnerDraw) {
        events.OnDrawItem = {this, [this](QAction *drawn, SkinCanvas &canvas, const TRect &rect, bool selected) {
                                 SkinDrawItem(drawn, canvas, rect, selected);
                             }};
    }
    if (!events.OnMeasureItem || m_overrideOwnerDraw) {
        events.OnMeasureItem = {this, [this](QAction *measured, SkinCanvas &canvas, int &width, int &height) {
                                    SkinMeasureItem(measured, canvas, width, height);
                                }};
    }
}

// Handlers the application assigned itself stay.
void TFlatSkin::RemoveItemHandlers(QAction *item)
{
    // Of is reached only for an item that already has a record.
    if (!MenuItemEvents::Find(item))
        return;
    MenuItemEvents &events = MenuItemEvents::Of(item);
    if (events.OnDrawItem.Owner == this)
        events.OnDrawItem = {};
    if (events.OnMeasureItem.Owner == this)
        events.OnMeasureItem = {};
}

bool TFlatSkin::IsOwnHandler(const QAction *item) const
{
    const MenuItemEvents *events = MenuItemEvents::Find(item);
    // Only the draw handler's owner is tested; the measure handler is not.
    return events && events->OnDrawItem.Owner == this;
}

void TFlatSkin::RehookMenuLevel(QAction *item)
{
    const QWidget *parent = MenuItem::Parent(item);
    // An item without a parent menu forms a level of its own.
    const QList<QAction *> level = parent ? parent->actions() : QList<QAction *>{item};
    for (QAction *sibling : level)
        RehookItemTree(sibling);
}

void TFlatSkin::RehookItemTree(QAction *item)
{
    // Items already drawn by the skin are left as they are. Others go through InstallItemHandlers,
    // which still honours KeepOwnLookTag and OverrideOwnerDraw.
    if (!IsOwnHandler(item))
        InstallItemHandlers(item);
    for (QAction *subItem : MenuItem::SubItems(item))
        RehookItemTree(subItem);
}
