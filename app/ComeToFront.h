#pragma once

#include <QDBusConnection>
#include <QObject>

class QWidget;

// Offers a running copy's window to a second start: on the session bus, under the name the
// desktop knows the program by, Activate brings the window (or the dialog open over it) to
// the front. Withdrawn when this ends. Where there is no bus the window is simply not offered.
class ComeToFrontService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", PELMORA_DESKTOP_ID)
public:
    explicit ComeToFrontService(QWidget *window, QDBusConnection bus = QDBusConnection::sessionBus());
    ~ComeToFrontService() override;

public slots:
    Q_SCRIPTABLE void Activate();

private:
    QWidget *m_window;
    QDBusConnection m_bus;
};

// Asks the copy that holds the lock to bring its window to the front. A copy that offers
// nothing, or no bus at all, leaves things as they are: the second start has already said
// that the program runs.
void AskRunningCopyToComeToFront();
