#include "skin/MenuStyle.h"

#include "skin/MenuItems.h"
#include "skin/canvas/SkinCanvas.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace {

constexpr int ClassicMenuBorder = 3; // what the flat frame and its shadow cover

bool IsItem(QStyle::ControlElement element)
{
    return element == QStyle::CE_MenuItem || element == QStyle::CE_MenuBarItem;
}

bool IsItem(QStyle::ContentsType type)
{
    return type == QStyle::CT_MenuItem || type == QStyle::CT_MenuBarItem;
}

QAction *ItemOf(const QStyleOption *option)
{
    return MenuItem::FromOption(qstyleoption_cast<const QStyleOptionMenuItem *>(option));
}

// A bar item counts as selected while its menu is open or the keyboard is on it, not while
// the pointer merely passes over it.
bool IsSelected(QStyle::ControlElement element, const QStyleOption *option, const QWidget *widget)
{
    if (element == QStyle::CE_MenuItem)
        return option->state & QStyle::State_Selected;
    return (option->state & QStyle::State_Sunken) || ((option->state & QStyle::State_Selected) && widget->hasFocus());
}

// The room a menu adds to its widest item for the shortcuts, on top of what its style
// measured: the widest shortcut in the menu's font. The skin's handlers measure shortcuts
// themselves, so this room is given back; the menu is then as wide as they measure.
int QtShortcutColumn(const QWidget *widget)
{
    const auto *menu = qobject_cast<const QMenu *>(widget);
    if (!menu)
        return 0;
    const bool underBar = !menu->actions().isEmpty() && qobject_cast<QMenuBar *>(MenuItem::Menu(menu->actions().first()));
    int widest = 0;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QString shortcut = action->text().section(QLatin1Char('\t'), 1);
        if (shortcut.isEmpty() && (underBar || action->isShortcutVisibleInContextMenu()))
            shortcut = action->shortcut().toString(QKeySequence::NativeText);
        widest = std::max(widest, menu->fontMetrics().horizontalAdvance(shortcut));
    }
    return widest;
}

} // namespace

bool MenuStyle::IsOwnerDrawn(const QWidget *menu)
{
    return qobject_cast<const MenuStyle *>(menu->style()) != nullptr;
}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        return ClassicMenuBorder;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuBarItemSpacing:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// Qt's own size of the caption is what the item's handler starts from; the handler measures
// the shortcut itself.
QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    QAction *item = IsItem(type) ? ItemOf(option) : nullptr;
    const MenuItemEvents *events = item ? MenuItemEvents::Find(item) : nullptr;
    if (!events || !events->OnMeasureItem)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    QStyleOptionMenuItem caption = *qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    caption.text = caption.text.section(QLatin1Char('\t'), 0, 0);
    caption.reservedShortcutWidth = 0;
    const QSize qtSize = QProxyStyle::sizeFromContents(type, &caption, size, widget);
    const auto measure = events->OnMeasureItem; // the handler may hand out new handlers
    QImage scratch(1, 1, QImage::Format_RGB32);
    SkinCanvas canvas(scratch, const_cast<QWidget *>(widget));
    int width = qtSize.width();
    int height = qtSize.height();
    measure.Call(item, canvas, width, height);
    return QSize(width - QtShortcutColumn(widget), height);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    QAction *item = IsItem(element) && widget ? ItemOf(option) : nullptr;
    const MenuItemEvents *events = item ? MenuItemEvents::Find(item) : nullptr;
    if (!events || !events->OnDrawItem) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto draw = events->OnDrawItem;
    auto *window = const_cast<QWidget *>(widget);
    MenuSurface &surface = MenuSurface::Of(window, baseStyle(), DevicePixelRatio(*painter));
    {
        SkinCanvas canvas(surface.Image, window);
        draw.Call(item, canvas, TRect::FromQRect(option->rect), IsSelected(element, option, widget));
    }
    surface.Show(*painter, option->rect);
}

// The border shows what the items drew there: the flat frame, or Qt's own.
void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const MenuSurface *surface = element == PE_FrameMenu && widget ? MenuSurface::Find(widget) : nullptr;
    if (surface && surface->Covers(widget, DevicePixelRatio(*painter)))
        surface->Show(*painter, widget->rect());
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

MenuSurface &MenuSurface::Of(QWidget *window, const QStyle *qtStyle, qreal devicePixelRatio)
{
    MenuSurface *surface = Find(window);
    if (!surface)
        surface = new MenuSurface(window);
    if (surface->Covers(window, devicePixelRatio))
        return *surface;
    surface->Image = DeviceImage(window->size(), devicePixelRatio);
    QPainter painter(&surface->Image);
    QStyleOptionMenuItem panel;
    panel.initFrom(window);
    panel.rect = window->rect();
    qtStyle->drawPrimitive(QStyle::PE_PanelMenu, &panel, &painter, window);
    QStyleOptionFrame frame;
    frame.initFrom(window);
    frame.rect = window->rect();
    frame.lineWidth = ClassicMenuBorder;
    qtStyle->drawPrimitive(QStyle::PE_FrameMenu, &frame, &painter, window);
    return *surface;
}

bool MenuSurface::Covers(const QWidget *window, qreal devicePixelRatio) const
{
    return Image.devicePixelRatio() == devicePixelRatio && Image.deviceIndependentSize().toSize() == window->size();
}

// The whole image drawn at the window's corner lands pixel for pixel on the device; the clip
// keeps the part wanted.
void MenuSurface::Show(QPainter &painter, const QRect &area) const
{
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawImage(0, 0, Image);
    painter.restore();
}

MenuSurface *MenuSurface::Find(const QWidget *window)
{
    return window->findChild<MenuSurface *>(QString(), Qt::FindDirectChildrenOnly);
}
