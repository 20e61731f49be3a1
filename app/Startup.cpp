/*
 * Starts the windowed program: a second start under the same user only says so and asks the first
 * copy forward; otherwise the main window and its bus service live until the event loop ends.
 */
#include "app/Startup.h"

#include "app/ComeToFront.h"
#include "app/ContactsFolderSetUp.h"
#include "app/SingleInstance.h"
#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/main/Uni_Main.h"

#include <QApplication>

int RunPelmora(QApplication &app)
{
    SetUpApplication(app);
    const SingleInstanceLock lock;
    if (lock.AlreadyRunning()) {
        ShowInfo(QStringLiteral("Pelmora is Already Run!"));
        AskRunningCopyToComeToFront();
        return 0;
    }
    // The program still runs, so that a broken folder never keeps a person from the contacts.
    if (!lock.Failure().isEmpty())
        ShowErrorReport(QStringLiteral("Pelmora cannot make sure that only one copy of it runs: %1").arg(lock.Failure()));
    TDM_Main dataModule;
    Tfrm_Main mainWindow(PrepareContactsFolder(QApplication::applicationDirPath()));
    if (mainWindow.Terminated())
        return 0;
    // Made after the window, so it is destroyed before it, and Activate never reaches a window
    // that is gone.
    const ComeToFrontService comeToFront(&mainWindow);
    mainWindow.show();
    app.exec();
    return 0;
}
