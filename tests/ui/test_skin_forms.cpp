// The program's three forms with their skin: which controls it paints, how they follow the
// mouse, and what turning it off gives back.
#include "controls/Controls.h"
#include "skin/ControlSubClass.h"
#include "skin/FlatSkin.h"
#include "tests/ControlSkinFixture.h"
#include "tests/MainWindowFixture.h"
#include "ui/about/Uni_About.h"
#include "ui/editor/Uni_ContactInfo.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

using namespace ControlColours;

namespace {

// A control counts as painted by the skin when a subclass record is attached to it.
bool Attached(const QWidget *control)
{
    return TControlSubClass::Of(control) != nullptr;
}

// findChildren searches recursively by default, so controls inside group boxes and panels are
// included.
template <typename T>
QList<T *> All(const QWidget *form)
{
    return form->findChildren<T *>();
}

class SkinnedFormsTest : public MainWindowFixture {
protected:
    PinnedPalette palette;
};

} // namespace

TEST_F(SkinnedFormsTest, TheEditorsFieldsBoxesAndButtonsArePaintedFlatAndFollowTheMouse)
{
    Tfrm_ContactInfo editor;
    // The form is shown and events are processed before any control is checked or grabbed.
    editor.show();
    QApplication::processEvents();
    for (QLineEdit *edit : All<QLineEdit>(&editor)) {
        EXPECT_TRUE(Attached(edit)) << edit->objectName().toStdString();
        // A painted edit draws its own border, so the framework's frame is turned off.
        EXPECT_FALSE(edit->hasFrame()) << edit->objectName().toStdString();
    }
    for (QPlainTextEdit *memo : All<QPlainTextEdit>(&editor))
        EXPECT_EQ(memo->frameWidth(), 1) << memo->objectName().toStdString();
    for (QGroupBox *box : All<QGroupBox>(&editor))
        EXPECT_TRUE(Attached(box));
    for (TBitBtn *button : All<TBitBtn>(&editor))
        EXPECT_TRUE(Attached(button)) << button->objectName().toStdString();

    // edtMail2 is used because it lacks the focus, and a focused field is lit without the mouse,
    // as the search box shows later.
    auto *name = editor.findChild<QLineEdit *>(QStringLiteral("edtMail2")); // a field without the focus
    auto *ok = editor.findChild<TBitBtn *>(QStringLiteral("btnOK"));
    auto *web = editor.findChild<TBitBtn *>(QStringLiteral("btnWeb"));
    // The left edge at row 10 shows the resting border, before the mouse enters.
    EXPECT_EQ(ControlSkinTest::At(name, 0, 10), Rgb{FaceShadow});
    // An Enter event is sent to each control as if the mouse moved over it.
    for (QWidget *control : {static_cast<QWidget *>(name), static_cast<QWidget *>(ok), static_cast<QWidget *>(web)})
        ControlSkinTest::Send(control, QEvent::Enter);
    EXPECT_EQ(ControlSkinTest::At(name, 0, 10), Rgb{SelectFrameLit}) << "the field under the mouse";
    EXPECT_EQ(ControlSkinTest::At(ok, 20, 23), Rgb{MoveRing}) << "the orange ring of a button under the mouse";
    EXPECT_EQ(ControlSkinTest::At(web, 19, 10), Rgb{RGB(255, 180, 51)}) << "the inner of its two rings";

    // Turning the editor's skin off detaches every control and restores the frames: edits get
    // their frame back, and memos a sunken styled panel.
    editor.findChild<TFlatSkin *>()->SetActive(false);
    for (QLineEdit *edit : All<QLineEdit>(&editor))
        EXPECT_TRUE(edit->hasFrame() && !Attached(edit)) << edit->objectName().toStdString();
    for (QPlainTextEdit *memo : All<QPlainTextEdit>(&editor))
        EXPECT_EQ(memo->frameStyle(), QFrame::StyledPanel | QFrame::Sunken);
    for (TBitBtn *button : All<TBitBtn>(&editor))
        EXPECT_FALSE(Attached(button));
}

TEST_F(SkinnedFormsTest, TheMainWindowPaintsItsFieldsBoxesPanelAndLinkButtonsButNotItsListToolBarOrStatusBar)
{
    OpenShown();
    auto *panel = Find<TPanel>("Panel1");
    ASSERT_NE(panel, nullptr);
    // Both bevels of the panel are off, so its border comes from the skin alone.
    EXPECT_EQ(panel->BevelOuter(), bvNone);
    EXPECT_EQ(panel->BevelInner(), bvNone);
    EXPECT_TRUE(Attached(panel));
    for (QLineEdit *edit : All<QLineEdit>(window.get()))
        EXPECT_TRUE(Attached(edit)) << edit->objectName().toStdString();
    for (QGroupBox *box : All<QGroupBox>(window.get()))
        EXPECT_TRUE(Attached(box));
    for (TBitBtn *button : All<TBitBtn>(window.get()))
        EXPECT_TRUE(Attached(button)) << button->objectName().toStdString();
    // The list, the tool bar and the status bar are left to the framework.
    EXPECT_FALSE(Attached(List()));
    EXPECT_FALSE(Attached(Find<QToolBar>("ToolBar1")));
    EXPECT_FALSE(Attached(Find<QWidget>("sbMain")));

    // The details' containers are disabled: their fields are not lit by the mouse.
    auto *name = Find<QLineEdit>("edtName");
    ControlSkinTest::Send(name, QEvent::Enter);
    EXPECT_EQ(ControlSkinTest::At(name, 0, 10), Rgb{FaceShadow});
    auto *search = Find<QLineEdit>("edtSearch");
    search->setFocus();
    EXPECT_EQ(ControlSkinTest::At(search, 0, 10), Rgb{SelectFrameLit}) << "the search box with the focus";
}

TEST_F(SkinnedFormsTest, TheMainWindowsMemosTakeTheXPFillAsItsEditsDo)
{
    OpenShown();
    QApplication::processEvents();
    // x 200 lies well inside the field, where the XP surface fill shows; the memos are checked
    // near their bottom for the same fill.
    EXPECT_EQ(ControlSkinTest::At(Find<QLineEdit>("edtName"), 200, 10), Rgb{SurfaceNormal});
    for (const char *name : {"memAddress", "memNotes"}) {
        auto *memo = Find<QPlainTextEdit>(name);
        EXPECT_EQ(ControlSkinTest::At(memo, 200, memo->height() - 5), Rgb{SurfaceNormal}) << name;
    }
}

TEST_F(SkinnedFormsTest, TheToolBarsButtonsStandOnItsWholeHeightWithTheirHoverFrameWhole)
{
    OpenShown();
    auto *toolBar = Find<QToolBar>("ToolBar1");
    auto *add = Find<QToolButton>("tbAdd");
    // Every visible direct child button must start at the top and be as tall as the bar.
    const auto expectWholeHeight = [toolBar](const char *when) {
        for (QToolButton *button : toolBar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!button->isVisible())
                continue;
            EXPECT_EQ(button->y(), 0) << button->objectName().toStdString() << when;
            EXPECT_EQ(button->height(), toolBar->height()) << button->objectName().toStdString() << when;
        }
    };
    expectWholeHeight("");
    // Switching the bar to Fusion and back checks that the layout survives a style change. nullptr
    // returns the bar to the application style before the Fusion style is destroyed at the end of
    // the test.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    toolBar->setStyle(style.get());
    QApplication::processEvents();
    expectWholeHeight(" after a change of style");
    toolBar->setStyle(nullptr);
    // Moving the mouse onto Add and processing events makes the button show its hover frame before
    // the bar is grabbed.
    QTest::mouseMove(add);
    QApplication::processEvents();
    ASSERT_TRUE(add->underMouse());
    const QImage hovered = toolBar->grab().toImage();
    const int x = add->geometry().center().x();
    // The pixel three rows above the bottom lies inside the frame. The top and bottom rows must
    // differ from it, which shows that both lines of the frame reach the bar's edges.
    const Rgb inside = PixelOf(hovered, x, toolBar->height() - 3);
    EXPECT_NE(PixelOf(hovered, x, 0), inside) << "the hover frame's top line";
    EXPECT_NE(PixelOf(hovered, x, toolBar->height() - 1), inside) << "and its bottom line";
}

TEST_F(SkinnedFormsTest, TheAboutBoxsDefaultButtonIsPainted)
{
    Tfrm_About about;
    about.show();
    QApplication::processEvents();
    auto *ok = about.findChild<TBitBtn *>(QStringLiteral("btnOK"));
    EXPECT_TRUE(Attached(ok));
    // Inside the button the XP surface shows, and at its left edge on row 12 the outline.
    EXPECT_EQ(ControlSkinTest::At(ok, 10, 5), Rgb{SurfaceNormal});
    EXPECT_EQ(ControlSkinTest::At(ok, 0, 12), Rgb{OutLine});
}
