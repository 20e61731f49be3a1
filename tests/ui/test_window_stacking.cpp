// Every window Pelmora opens over its main window stands above it under a real window
// manager (openbox on an Xvfb of the test's own), as X reports the stacking order.
#include "carddav/DavSession.h"
#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "store/Uni_DM.h"
#include "tests/Fixtures.h"
#include "tests/ui/OpenboxDesktop.h"
#include "ui/main/Uni_Main.h"
#include "ui/sync/SyncProgress.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

QString desktopFailure;

class WindowStackingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktopFailure.isEmpty())
            GTEST_SKIP() << desktopFailure.toStdString();
        window = std::make_unique<Tfrm_Main>(folder.Folder());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void Trigger(const char *name) const { window->findChild<QAction *>(QLatin1String(name))->trigger(); }

    // Runs the command that opens a window and, once the window manager has placed that
    // window, tells whether it stands above the main window; then closes it.
    bool OpensAbove(const std::function<void()> &command) const
    {
        std::optional<bool> above;
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget *opened = QApplication::activeModalWidget();
            if (!opened || !opened->isVisible() || !OpenboxDesktop::StackingOrder().contains(opened->winId()))
                return;
            look.stop();
            QTest::qWait(200); // the manager raises a window it maps, perhaps after listing it
            const QList<quintptr> order = OpenboxDesktop::StackingOrder();
            above = order.indexOf(opened->winId()) > order.indexOf(window->winId());
            opened->hide();
        });
        look.start();
        command();
        EXPECT_TRUE(QTest::qWaitFor([&] { return above.has_value(); }, 10000));
        return above.value_or(false);
    }

    ContactsFolder folder;
    TDM_Main module;
    std::unique_ptr<Tfrm_Main> window;
};

TEST_F(WindowStackingTest, EveryWindowOpenedOverTheMainWindowStandsAboveIt)
{
    DavSession session({});
    const QList<std::pair<const char *, std::function<void()>>> windows = {
        {"Server Account", [&] { Trigger("ServerAccount1"); }},
        {"the contact editor", [&] { Trigger("AddContact1"); }},
        {"About", [&] { Trigger("About1"); }},
        {"a message box", [] { ShowInfo(QStringLiteral("Please select a contact to edit.")); }},
        {"the sync's progress box",
         [&] {
             Tfrm_SyncProgress progress(session, window.get());
             // It shows itself after a moment; the look above hides it again.
             const auto shownAndGone = [&] { return progress.testAttribute(Qt::WA_WState_ExplicitShowHide) && progress.isHidden(); };
             EXPECT_TRUE(QTest::qWaitFor(shownAndGone, 10000));
         }},
    };
    ASSERT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the main window stays on top at start";
    for (const auto &[name, command] : windows)
        EXPECT_TRUE(OpensAbove(command)) << name;
}

} // namespace

// The desktop comes before the application object, so that the windows open on it; listing
// the tests needs none.
int main(int argc, char *argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    std::optional<OpenboxDesktop> desktop;
    if (!::testing::GTEST_FLAG(list_tests))
        desktopFailure = desktop.emplace().Failure();
    qputenv("QT_QPA_PLATFORM", desktop && desktopFailure.isEmpty() ? "xcb" : "offscreen");
    // No session bus: with a display and none named, the bus library would try to launch one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QApplication app(argc, argv);
    SetUpApplication(app);
    return RUN_ALL_TESTS();
}
