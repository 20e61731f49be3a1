#include "desktop/Look.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Every size the icon was drawn in, so that no size is scaled from another.
QIcon programIcon()
{
    QIcon icon;
    for (const QFileInfo &picture : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(picture.filePath());
    return icon;
}

} // namespace

void SetUpApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    // The task bar finds the menu entry, and with it the name and icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(PELMORA_DESKTOP_ID));
    QApplication::setWindowIcon(programIcon());
    app.setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    app.setPalette(app.style()->standardPalette());
    // Emoji come from the colour face on screen, before the outline faces the system would
    // pick first; paper keeps its own outline face.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(11);
    app.setFont(font);
}

void CentreOnDesktop(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

namespace {

QWidget *ownerOf(const QWidget *window)
{
    QWidget *active = QApplication::activeWindow();
    if (active && active != window)
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main = std::find_if(windows.cbegin(), windows.cend(), [window](const QWidget *other) {
        return other != window && other->isVisible() && other->windowType() == Qt::Window;
    });
    return main == windows.cend() ? nullptr : *main;
}

} // namespace

void PlaceOverOwner(QWidget *window)
{
    QWidget *owner = ownerOf(window);
    if (!owner || window->isVisible())
        return;
    if (owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}
