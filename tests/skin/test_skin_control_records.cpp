// Which controls the skin attaches to, and how its records follow the controls' events.
#include "controls/Controls.h"
#include "skin/MenuItems.h"
#include "tests/ControlSkinFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolBar>
#include <functional>

namespace {

// A push button of the program's own: a descendant of a class the skin knows only by name.
class TOwnButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// Counts the paintings a control gets; installed before the skin, it sees the painting the
// record lets through to the control, once per painting.
class PaintCounter : public QObject {
public:
    // Must be made before activation, because the class comment's ordering depends on it.
    explicit PaintCounter(QWidget *control) { control->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returns false so the paint event carries on to the control.
        return false;
    }
};

// Notes what the record of its control had made of each event of one type when the control
// got it; installed before the skin, it sees the event as the control handles it.
class ReactionWatcher : public QObject {
public:
    ReactionWatcher(QWidget *control, QEvent::Type type, std::function<bool(const TControlSubClass *)> state)
        : m_control(control)
        , m_type(type)
        , m_state(std::move(state))
    {
        control->installEventFilter(this);
    }
    QList<bool> seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The state function is given the record as it stands at arrival, so the control must
        // already be attached when the event comes.
        if (event->type() == m_type)
            seen << m_state(TControlSubClass::Of(m_control));
        return false;
    }

private:
    QWidget *m_control;
    QEvent::Type m_type;
    std::function<bool(const TControlSubClass *)> m_state;
};

// Counts the events of one type that reach a widget.
class Arrivals : public QObject {
public:
    Arrivals(QWidget *widget, QEvent::Type type)
        : m_type(type)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds 1 for a matching type and 0 for any other.
        count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};

// Clicks near the left edge, where a check box has its box.
void SendMouse(QWidget *control, QEvent::Type type)
{
    // Half the control's height keeps the click on the box row.
    const QPointF at(8, control->height() / 2);
    // A release carries no held buttons, since none remains down after it.
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &event);
}

void SendKey(QWidget *control, QEvent::Type type, bool autoRepeat)
{
    // The text is the space character. The autoRepeat flag lets a test tell a held key's repeats
    // from a real press or release.
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QApplication::sendEvent(control, &event);
}

bool Attached(const QWidget *control)
{
    return TControlSubClass::Of(control) != nullptr;
}

} // namespace

TEST_F(ControlSkinTest, TheSkinAttachesToTheKindsItPaintsOnTheContainersItKnows)
{
    // TOwnButton is expected to stay unattached although it derives from QPushButton, and so are
    // the list box and the spin box.
    const struct {
        const char *what;
        std::function<QWidget *(QWidget *parent)> make;
        bool attached;
    } cases[] = {
        {"edit", [](QWidget *p) { return new QLineEdit(p); }, true},
        {"memo", [](QWidget *p) { return new QPlainTextEdit(p); }, true},
        {"rich edit", [](QWidget *p) { return new QTextEdit(p); }, true},
        {"combo box",
         [](QWidget *p) {
             auto *combo = new QComboBox(p);
             // Editable, so the combo box has a QLineEdit inside for the last check.
             combo->setEditable(true);
             return combo;
         },
         true},
        {"check box", [](QWidget *p) { return new QCheckBox(p); }, true},
        {"radio button", [](QWidget *p) { return new QRadioButton(p); }, true},
        {"push button", [](QWidget *p) { return new QPushButton(p); }, true},
        {"glyph button", [](QWidget *p) { return new TBitBtn(p); }, true},
        {"speed button", [](QWidget *p) { return new TSpeedButton(p); }, true},
        {"panel", [](QWidget *p) { return new TPanel(p); }, true},
        {"group box", [](QWidget *p) { return new QGroupBox(p); }, true},
        {"a push button of another name", [](QWidget *p) { return new TOwnButton(p); }, false},
        {"list box", [](QWidget *p) { return new QListWidget(p); }, false},
        {"spin box", [](QWidget *p) { return new QSpinBox(p); }, false},
    };
    QList<QWidget *> made;
    for (const auto &c : cases)
        made << c.make(&form);
    Activate();
    for (int i = 0; i < made.size(); ++i)
        EXPECT_EQ(Attached(made[i]), cases[i].attached) << cases[i].what;
    // made[3] is the combo box; its inner edit must not get a record of its own.
    EXPECT_FALSE(Attached(made[3]->findChild<QLineEdit *>())) << "nothing inside a combo box";
}

TEST_F(ControlSkinTest, OnlyChildrenOfTheContainerKindsInTheSetAreAttached)
{
    // One edit or check box inside each kind of parent: a group box, a panel, a plain widget and a
    // tool bar.
    auto *box = new QGroupBox(&form);
    auto *inBox = new QLineEdit(box);
    auto *panel = new TPanel(&form);
    auto *inPanel = new QLineEdit(panel);
    auto *plain = new QWidget(&form);
    auto *inPlain = new QLineEdit(plain);
    auto *bar = new QToolBar(&form);
    auto *inBar = new QCheckBox(bar);
    Activate();
    EXPECT_TRUE(Attached(inBox) && Attached(inPanel) && Attached(inBar));
    EXPECT_FALSE(Attached(inPlain)) << "a plain widget is no container";

    // Changing the container set re-hooks at once: children of group boxes and tool bars lose
    // their records without another activation.
    skin->SetXPContainers(TXPContainers{xccForm, xccPanel});
    EXPECT_FALSE(Attached(inBox) || Attached(inBar));
    EXPECT_TRUE(Attached(inPanel));
    // The group box itself stays attached, as a child of the form, which is still a container in
    // the set.
    skin->SetXPControls(TXPControls{xcGroupBox, xcCheckBox});
    EXPECT_FALSE(Attached(inPanel)) << "edits are no longer skinned";
    EXPECT_TRUE(Attached(box));
}

TEST(ControlSkinForm, AMainWindowsClientAreaIsTheForm)
{
    QMainWindow window;
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    auto *edit = new QLineEdit(client);
    // The skin is given the main window, yet an edit on the central widget is attached, so the
    // client area counts as the form.
    TFlatSkin skin(&window);
    skin.SetActive(true);
    EXPECT_TRUE(Attached(edit));
}

TEST_F(ControlSkinTest, Tag999KeepsAControlAndTheChildrenOfAControlOutNegativeTagsAttachWithoutPainting)
{
    auto *excluded = Make<QLineEdit>({10, 10, 100, 21});
    SetTag(excluded, 999);
    auto *box = Make<QGroupBox>({10, 40, 200, 60});
    SetTag(box, 999);
    auto *inExcludedBox = new QLineEdit(box);
    auto *silent = Make<QLineEdit>({10, 110, 100, 21});
    SetTag(silent, -1);
    auto *flat = Make<QLineEdit>({10, 140, 100, 21});
    Activate();
    // Lets posted events run before the frames are checked.
    QApplication::processEvents();

    EXPECT_FALSE(Attached(excluded) || Attached(inExcludedBox));
    EXPECT_FALSE(Attached(box));
    EXPECT_TRUE(Attached(silent));
    for (QLineEdit *edit : {excluded, inExcludedBox, silent})
        EXPECT_TRUE(edit->hasFrame()) << "keeps its 3-D border";
    EXPECT_FALSE(flat->hasFrame()) << "a painted edit gets the flat border";
    Send(silent, QEvent::Enter);
    // A negative Tag gives a record that reacts, but the lit frame never appears.
    EXPECT_NE(At(silent, 0, 10), Rgb{ControlColours::SelectFrameLit}) << "never painted by the skin";
}

TEST_F(ControlSkinTest, AControlIsNeverAttachedTwice)
{
    auto *edit = Make<QLineEdit>({10, 10, 100, 21});
    auto *speed = Make<TSpeedButton>({10, 40, 23, 22});
    Activate();
    // Hooks the form again while the controls are already attached.
    skin->HookComponents(&form, true, false);
    // Taking the hooks off leaves a graphic control attached until its next event; hooking
    // again must not put a second record on it.
    skin->SetXPControls(TXPControls(0xFFFE));
    int onEdit = 0, onSpeed = 0;
    // The records are children of the skin, so findChildren finds each one.
    for (TControlSubClass *record : skin->findChildren<TControlSubClass *>()) {
        onEdit += record->HookedControl() == edit;
        onSpeed += record->HookedControl() == speed;
    }
    EXPECT_EQ(onEdit, 1);
    EXPECT_EQ(onSpeed, 1);
}

TEST_F(ControlSkinTest, DeactivationGivesEveryWindowedControlItsBorderBackAtOnceAndGraphicOnesAtTheirNextEvent)
{
    auto *edit = Make<QLineEdit>({10, 10, 100, 21});
    auto *memo = Make<QPlainTextEdit>({10, 40, 100, 50});
    auto *richEdit = Make<QTextEdit>({10, 100, 100, 50});
    auto *check = Make<QCheckBox>({150, 10, 100, 17});
    auto *speed = Make<TSpeedButton>({150, 40, 23, 22});
    Activate();
    QApplication::processEvents();
    // Active, an edit loses its frame, a memo gets a plain box and a rich edit none.
    ASSERT_FALSE(edit->hasFrame());
    ASSERT_EQ(memo->frameStyle(), QFrame::Box | QFrame::Plain);
    ASSERT_EQ(richEdit->frameShape(), QFrame::NoFrame);

    skin->SetActive(false);
    EXPECT_TRUE(edit->hasFrame());
    EXPECT_EQ(memo->frameStyle(), QFrame::StyledPanel | QFrame::Sunken);
    EXPECT_EQ(richEdit->frameStyle(), QFrame::StyledPanel | QFrame::Sunken);
    for (QWidget *control : {static_cast<QWidget *>(edit), static_cast<QWidget *>(memo),
                             static_cast<QWidget *>(richEdit), static_cast<QWidget *>(check)})
        EXPECT_FALSE(Attached(control)) << control->metaObject()->className();
    // The speed button keeps its record until its next event.
    EXPECT_TRUE(Attached(speed)) << "a graphic control detaches at its next event";

    QApplication::processEvents();
    // Records are removed through deferred deletion, so these deferred deletes must be flushed
    // before the count reaches zero.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Attached(speed));
    EXPECT_EQ(RecordCount(skin), 0) << "every record is gone";
}

TEST_F(ControlSkinTest, ARecordGoesWithItsControlOrWithTheSkinWhicheverGoesFirst)
{
    auto *first = Make<QLineEdit>({10, 10, 100, 21});
    auto *second = Make<QCheckBox>({10, 40, 100, 17});
    Activate();
    delete first;
    // The deleted control's record goes at the deferred delete; only the check box's remains.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(RecordCount(skin), 1);

    delete skin;
    EXPECT_FALSE(Attached(second));
    // Neither the Enter nor the repaint may touch a record left over from the deleted skin.
    Send(second, QEvent::Enter); // nothing is left that would react
    second->repaint();
}

TEST_F(ControlSkinTest, TheEditsFrameFollowsTheMouseAndTheFocus)
{
    auto *edit = Make<QLineEdit>({10, 10, 100, 21});
    auto *other = Make<QLineEdit>({10, 40, 100, 21});
    ActivateFocused();
    using namespace ControlColours;
    // Focus goes elsewhere first, so the edge tested next is lit by neither mouse nor focus.
    other->setFocus();
    EXPECT_EQ(At(edit, 0, 10), Rgb{FaceShadow});
    Send(edit, QEvent::Enter);
    EXPECT_EQ(At(edit, 0, 10), Rgb{SelectFrameLit}) << "under the mouse";
    Send(edit, QEvent::Leave);
    EXPECT_EQ(At(edit, 0, 10), Rgb{FaceShadow});
    edit->setFocus();
    // 99,20 is the last pixel of the 100x21 edit, so focus lights the whole frame, not just the
    // near edge.
    EXPECT_EQ(At(edit, 99, 20), Rgb{SelectFrameLit}) << "with the focus";
    other->setFocus();
    EXPECT_EQ(At(edit, 99, 20), Rgb{FaceShadow});

    edit->setEnabled(false);
    Send(edit, QEvent::Enter);
    EXPECT_FALSE(TControlSubClass::Of(edit)->IsHot()) << "a disabled control is not lit by the mouse";
}

TEST_F(ControlSkinTest, HoldingTheSpaceKeyPaintsOnceAndKeyRepeatPaintsNoMore)
{
    auto *check = Make<QCheckBox>({10, 10, 100, 17});
    // Counts paints from before activation onward, so it runs after whatever the record does.
    PaintCounter paints(check);
    ActivateFocused(false);
    check->setFocus();
    QApplication::processEvents();
    const TControlSubClass *record = TControlSubClass::Of(check);

    const int beforePress = paints.count;
    SendKey(check, QEvent::KeyPress, false);
    ASSERT_TRUE(record->IsSpaceDown());
    EXPECT_GT(paints.count, beforePress);
    EXPECT_EQ(At(check, 4, 5), Rgb{ControlColours::CheckFillHot}) << "drawn pressed";
    const int afterPress = paints.count;
    // Each auto-repeated release and press must leave the space key down and trigger no repaint.
    for (int i = 0; i < 5; ++i) {
        SendKey(check, QEvent::KeyRelease, true);
        SendKey(check, QEvent::KeyPress, true);
    }
    EXPECT_EQ(paints.count, afterPress);
    EXPECT_TRUE(record->IsSpaceDown());

    // Only the real release clears the state and repaints.
    SendKey(check, QEvent::KeyRelease, false);
    EXPECT_FALSE(record->IsSpaceDown());
    EXPECT_GT(paints.count, afterPress);
}

TEST_F(ControlSkinTest, ADoubleClickCountsAsASecondPress)
{
    const struct {
        const char *what;
        QAbstractButton *button;
    } buttons[] = {
        {"check box", Make<QCheckBox>({10, 10, 100, 17})},
        {"glyph button", Make<TBitBtn>({10, 40, 75, 25}, QStringLiteral("OK"))},
        {"speed button", Make<TSpeedButton>({10, 80, 23, 22})},
    };
    Activate();
    for (const auto &b : buttons) {
        QSignalSpy pressed(b.button, &QAbstractButton::pressed);
        QSignalSpy clicked(b.button, &QAbstractButton::clicked);
        // Press, release, double-click, release: the double-click must act as the second press.
        SendMouse(b.button, QEvent::MouseButtonPress);
        SendMouse(b.button, QEvent::MouseButtonRelease);
        SendMouse(b.button, QEvent::MouseButtonDblClick);
        EXPECT_TRUE(TControlSubClass::Of(b.button)->IsMouseDown()) << b.what;
        SendMouse(b.button, QEvent::MouseButtonRelease);
        EXPECT_EQ(pressed.count(), 2) << b.what;
        EXPECT_EQ(clicked.count(), 2) << b.what;
        EXPECT_FALSE(TControlSubClass::Of(b.button)->IsMouseDown()) << b.what;
    }
    // Two clicks toggle the check box on and then off.
    EXPECT_FALSE(static_cast<QCheckBox *>(buttons[0].button)->isChecked()) << "checked and unchecked";
}

TEST_F(ControlSkinTest, TheControlHandlesAnEventBeforeItsRecordReactsToIt)
{
    const auto hot = [](const TControlSubClass *record) { return record->IsHot(); };
    const struct {
        const char *what;
        QEvent::Type type;
        std::function<bool(const TControlSubClass *)> state;
        std::function<void(QWidget *)> send;
    } cases[] = {
        {"the mouse entering", QEvent::Enter, hot, [](QWidget *c) { Send(c, QEvent::Enter); }},
        {"the focus", QEvent::FocusIn, hot,
         [](QWidget *c) {
             QFocusEvent focus(QEvent::FocusIn);
             QApplication::sendEvent(c, &focus);
         }},
        {"a press", QEvent::MouseButtonPress, [](const TControlSubClass *r) { return r->IsMouseDown(); },
         [](QWidget *c) { SendMouse(c, QEvent::MouseButtonPress); }},
        {"the space key", QEvent::KeyPress, [](const TControlSubClass *r) { return r->IsSpaceDown(); },
         [](QWidget *c) { SendKey(c, QEvent::KeyPress, false); }},
    };
    QList<QWidget *> controls;
    QList<ReactionWatcher *> watchers;
    for (const auto &c : cases) {
        // Each control sits 20 pixels below the last, so they do not overlap.
        controls << Make<QCheckBox>({10, 10 + 20 * int(controls.size()), 100, 17});
        // The watchers are made before Activate; they have no parent and are deleted at the end.
        watchers << new ReactionWatcher(controls.last(), c.type, c.state);
    }
    Activate();
    for (int i = 0; i < controls.size(); ++i) {
        cases[i].send(controls[i]);
        // One entry, false: the control had the event before the record changed state, and it saw
        // it only once.
        EXPECT_EQ(watchers[i]->seen, QList<bool>{false}) << cases[i].what << ": the control had it first, once";
        EXPECT_TRUE(cases[i].state(TControlSubClass::Of(controls[i]))) << cases[i].what << ": then the record";
    }
    qDeleteAll(watchers);
}

TEST_F(ControlSkinTest, AnEventTheControlIgnoresReachesItsParentOnce)
{
    auto *panel = Make<TPanel>({10, 10, 100, 50});
    Activate();
    const struct {
        const char *what;
        QEvent::Type type;
        std::function<void()> send;
    } cases[] = {
        {"a press", QEvent::MouseButtonPress, [&] { SendMouse(panel, QEvent::MouseButtonPress); }},
        {"the space key", QEvent::KeyPress, [&] { SendKey(panel, QEvent::KeyPress, false); }},
    };
    for (const auto &c : cases) {
        // A fresh counter per case; it is destroyed at the end of the iteration, which removes it
        // from the form.
        Arrivals atForm(&form, c.type);
        c.send();
        // The form gets the event the panel ignores exactly once: neither lost nor doubled by the
        // record.
        EXPECT_EQ(atForm.count, 1) << c.what;
    }
}

TEST_F(ControlSkinTest, ChangingTheCheckStateTakesTheHotLookAway)
{
    auto *check = Make<QCheckBox>({10, 10, 100, 17});
    Activate();
    Send(check, QEvent::Enter);
    ASSERT_TRUE(TControlSubClass::Of(check)->IsHot());
    // Setting the check state takes the hot look away even though the mouse never left.
    check->setChecked(true);
    EXPECT_FALSE(TControlSubClass::Of(check)->IsHot());
}

#include "test_skin_control_records.moc"
