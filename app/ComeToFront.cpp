#include "app/ComeToFront.h"

#include "desktop/ErrorReport.h"

#include <QApplication>
#include <QDBusMessage>
#include <QWidget>

namespace {

const QString ServiceName = QStringLiteral(PELMORA_DESKTOP_ID);

// The object path the desktop's own conventions derive from the name.
QString ObjectPath()
{
    return QLatin1Char('/') + QString(ServiceName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

void BringToFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

ComeToFrontService::ComeToFrontService(QWidget *window, QDBusConnection bus)
    : m_window(window)
    , m_bus(std::move(bus))
{
    if (m_bus.registerObject(ObjectPath(), this, QDBusConnection::ExportScriptableSlots))
        m_bus.registerService(ServiceName);
}

ComeToFrontService::~ComeToFrontService()
{
    m_bus.unregisterService(ServiceName);
    m_bus.unregisterObject(ObjectPath());
}

void ComeToFrontService::Activate()
{
    RunGuarded([this] {
        QWidget *modal = QApplication::activeModalWidget();
        BringToFront(m_window);
        if (modal)
            BringToFront(modal);
    });
}

void AskRunningCopyToComeToFront()
{
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath(), ServiceName, QStringLiteral("Activate"));
    call.setAutoStartService(false); // only a copy that runs is asked, never a new one started
    // Events go on while it waits, so that a copy served from this very thread (in a test)
    // can answer; a copy that hangs costs two seconds at most.
    QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 2000);
}
