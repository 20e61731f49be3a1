// The button painters: faces, rings and pressed surfaces, glyph and caption layout, the
// glyph in its states, speed buttons' images and tint.
#include "controls/Controls.h"
#include "skin/MenuItems.h"
#include "tests/ControlSkinFixture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <functional>

using namespace ControlColours;

namespace {

// The tag that Classic puts on a control; the cases given it expect the classic look's colours
// instead of the XP ones.
constexpr int ClassicLook = 1234567890;
constexpr TColor Red = RGB(255, 0, 0);

using Action = std::function<void(QWidget *)>;

// Sends only a left-button press at the control's centre, with no release, so the button stays
// held while it is sampled.
void Press(QWidget *control)
{
    const QPointF at(control->width() / 2, control->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
}
const Action Enter = [](QWidget *c) { ControlSkinTest::Send(c, QEvent::Enter); };
const Action Leave = [](QWidget *c) { ControlSkinTest::Send(c, QEvent::Leave); };
// Taking the focus lights a control as the mouse does, until the mouse leaves it.
const Action Focus = [](QWidget *c) { c->setFocus(); };
const Action MouseDown = [](QWidget *c) { Press(c); };
// A space key press with no release, which the cases expect to paint a focused button pressed, as
// a held mouse button does.
const Action SpaceDown = [](QWidget *c) {
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(c, &space);
};
const Action Disable = [](QWidget *c) { c->setEnabled(false); };
const Action Classic = [](QWidget *c) { SetTag(c, ClassicLook); };

// A size x size glyph on white, its bottom-left colour, with a square of colour from 4 to 11.
QImage SquareGlyph(TColor color, int images = 1, const QList<TColor> &others = {})
{
    // Images lie side by side, 16 pixels apart; the first square takes color, and image i's square
    // takes others[i - 1].
    QImage glyph(16 * images, 16, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    for (int i = 0; i < images; ++i) {
        const QColor square = ToQColor(i == 0 ? color : others.value(i - 1));
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                glyph.setPixel(16 * i + x, y, square.rgb());
    }
    return glyph;
}

TColor Lighten(TColor color, int percent)
{
    // Lightens through a canvas on a one-pixel image, so expected colours come from the same
    // LightenColor the painters call rather than from fixed numbers.
    QImage image = FilledImage(1, 1);
    const SkinCanvas canvas(image);
    return LightenColor(canvas, color, percent);
}

// The smallest rectangle holding every pixel of colour, empty when there is none.
QRect Extent(const QImage &shot, TColor color)
{
    // A null QRect united with a one-pixel rectangle becomes that pixel, so the extent grows only
    // from matching pixels and stays empty without any.
    QRect extent;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (FromQRgb(shot.pixel(x, y)) == color)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// The rows and columns where the caption's dark strokes lie, inside the button's edge.
QRect TextExtent(const QImage &shot)
{
    // Three pixels are skipped on each side so that the outline and rings are not taken for text;
    // a grey level under 60 counts as ink.
    QRect extent;
    for (int y = 3; y < shot.height() - 3; ++y)
        for (int x = 3; x < shot.width() - 3; ++x)
            if (qGray(shot.pixel(x, y)) < 60)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// One sampled state of a button: the point, in the button's own coordinates, is compared with
// expected after both action lists have run.
struct FaceCase {
    const char *state;
    QList<Action> before; // before the skin attaches
    QList<Action> after;  // events once it is active
    QPoint at;
    TColor expected;
};

} // namespace

class ButtonFaceTest : public ControlSkinTest {
protected:
    template <typename Button>
    void Expect(const std::vector<FaceCase> &cases, QRect geometry)
    {
        // Each case gets its own button and its before actions now, since those must run before
        // the skin attaches in ActivateFocused.
        std::vector<Button *> buttons;
        for (const auto &c : cases) {
            auto *button = Make<Button>(geometry, QStringLiteral("OK"));
            for (const Action &action : c.before)
                action(button);
            buttons.push_back(button);
        }
        ActivateFocused();
        for (size_t i = 0; i < cases.size(); ++i) {
            for (const Action &action : cases[i].after)
                action(buttons[i]);
            EXPECT_EQ(At(buttons[i], cases[i].at.x(), cases[i].at.y()), Rgb{cases[i].expected}) << cases[i].state;
            // Focus goes back to the form after each sample, so a case that focused its button
            // does not leave it focused for the next one.
            form.setFocus();
        }
    }
};

TEST_F(ButtonFaceTest, PushButtonsInTheXPLookAndTheClassicLook)
{
    const TColor hoverRing2 = RGB(255, 180, 51); // the move colour plus 0x020200
    const TColor focusRing2 = RGB(142, 176, 233); // the focus colour plus 0x020202
    // All samples lie on a 75 x 25 button: x 0 is the left outline, y 23 is the row above the
    // bottom outline, holding the bottom line or the outer ring, and y 22 holds the inner ring;
    // 74, 12 is the right edge, where the classic shadow lies.
    const std::vector<FaceCase> cases = {
        {"XP: outline", {}, {}, {0, 12}, OutLine},
        {"XP: outside the round corner", {}, {}, {0, 0}, BtnFaceRgb},
        {"XP: surface", {}, {}, {10, 5}, SurfaceNormal},
        {"XP: bottom line", {}, {}, {20, 23}, BottomLine},
        {"XP hot: outer ring", {}, {Enter}, {20, 23}, MoveRing},
        {"XP hot: inner ring", {}, {Enter}, {20, 22}, hoverRing2},
        {"XP focused: the hover ring at first", {}, {Focus}, {20, 23}, MoveRing},
        {"XP focused, the mouse gone: outer ring", {}, {Focus, Enter, Leave}, {20, 23}, FocusRing},
        {"XP focused, the mouse gone: inner ring", {}, {Focus, Enter, Leave}, {20, 22}, focusRing2},
        {"XP focused and hot: the hover ring", {}, {Focus, Enter}, {20, 23}, MoveRing},
        {"XP pressed: surface", {}, {Enter, MouseDown}, {10, 5}, SurfaceDown},
        {"XP pressed: no ring but the bottom line", {}, {Enter, MouseDown}, {20, 23}, DownBottomLine},
        {"XP space held: pressed", {}, {Focus, SpaceDown}, {10, 5}, SurfaceDown},
        {"XP disabled: outline", {Disable}, {}, {0, 12}, DisabledBorder},
        {"XP disabled: no ring", {Disable}, {Enter}, {20, 23}, BottomLine},
        {"classic: face", {Classic}, {}, {10, 5}, IconFace},
        {"classic: edge", {Classic}, {}, {0, 12}, RGB(166, 166, 166)},
        {"classic: shadow", {Classic}, {}, {74, 12}, DarkenColor(Shadow, 50)},
        {"classic hot: face", {Classic}, {Enter}, {10, 5}, FaceLight},
        {"classic pressed: dark edge top left", {Classic}, {Enter, MouseDown}, {0, 12},
         DarkenColor(SelectFrameLit, 50)},
    };
    Expect<QPushButton>(cases, {10, 10, 75, 25});
}

TEST_F(ControlSkinTest, ADefaultButtonsCaptionIsSoftened)
{
    auto *plain = Make<QPushButton>({10, 10, 75, 25}, QStringLiteral("OK"));
    // Two buttons alike but for setDefault, so any difference between their shots comes from the
    // default state.
    auto *byDefault = Make<QPushButton>({10, 40, 75, 25}, QStringLiteral("OK"));
    byDefault->setDefault(true);
    Activate();
    EXPECT_NE(Shot(plain), Shot(byDefault)) << "soft passes beside the text";
}

TEST_F(ControlSkinTest, AtTwiceThePixelsAButtonsLinesAreCrispAndItsCaptionAsSharpAsQtsText)
{
    const QRect place(10, 10, 75, 25);
    Make<TBitBtn>(place, QStringLiteral("Cancel"));
    Make<QLabel>(place.translated(0, 40), QStringLiteral("Cancel"))->setAlignment(Qt::AlignCenter);
    Activate();
    const QImage doubled = RenderedAt(&form, 2);
    const int arc = 5;
    // Five pixels at each end of the sides are skipped for the rounded corners. Down the left
    // side, column 10 must be outline and column 11 surface; along the bottom, row 33, bottom() -
    // 1 of a 25-high rectangle at y 10, must be the bottom line and row 34 the outline.
    for (int y = place.top() + arc; y < place.bottom() - arc; ++y) {
        EXPECT_TRUE(BlockIs(doubled, place.left(), y, OutLine)) << "the outline at y " << y;
        EXPECT_TRUE(BlockIs(doubled, place.left() + 1, y, SurfaceNormal)) << "the surface at y " << y;
    }
    for (int x = place.left() + arc; x < place.right() - arc; ++x) {
        EXPECT_TRUE(BlockIs(doubled, x, place.bottom() - 1, BottomLine)) << "the bottom line at x " << x;
        EXPECT_TRUE(BlockIs(doubled, x, place.bottom(), OutLine)) << "the outline at x " << x;
    }
    // The caption is counted inside a 3-pixel inset so that outline pixels are not taken for ink;
    // the label below holds the same text drawn by Qt, and the skin's count must reach at least
    // half of the label's.
    const int skinText = SharpInkBlocks(doubled, place.adjusted(3, 3, -3, -3), clBlack);
    const int qtText = SharpInkBlocks(doubled, place.translated(0, 40), clBlack);
    ASSERT_GT(qtText, 0);
    EXPECT_GE(2 * skinText, qtText) << skinText << " against Qt's " << qtText;
}

TEST_F(ControlSkinTest, AGlyphButtonLaysOutGlyphAndCaptionTogether)
{
    const QString caption = QStringLiteral("Go");
    const QFontMetrics metrics(form.font());
    const int tw = metrics.horizontalAdvance(caption), th = metrics.height();
    const int w = 75, h = 40, g = 16, spacing = 4;
    // Each expected glyph corner centres the group of glyph, spacing and caption: for left, x =
    // (75 - (4 + 16 + tw)) / 2; for right, the group's right end (4 + 16 + tw + 75) / 2 less the
    // glyph's 16. With no caption the glyph alone is centred at (75 - 16) / 2 = 29, (40 - 16) / 2
    // = 12.
    const struct {
        const char *layout;
        TButtonLayout value;
        QString caption;
        QPoint glyph;
    } cases[] = {
        {"left", blGlyphLeft, caption, {(w - (spacing + g + tw)) / 2, (h - g) / 2}},
        {"right", blGlyphRight, caption, {(spacing + g + tw + w) / 2 - g, (h - g) / 2}},
        {"top", blGlyphTop, caption, {(w - g) / 2, (h - (spacing + g + th)) / 2}},
        {"bottom", blGlyphBottom, caption, {(w - g) / 2, (spacing + g + th + h) / 2 - g}},
        {"no caption: centred, no spacing", blGlyphLeft, QString(), {(w - g) / 2, (h - g) / 2}},
    };
    std::vector<TBitBtn *> buttons;
    for (const auto &c : cases) {
        auto *button = Make<TBitBtn>({10, 10, w, h}, c.caption);
        button->SetGlyph(SquareGlyph(Red));
        button->SetLayout(c.value);
        buttons.push_back(button);
    }
    Activate();
    // The glyph of a button at rest is drawn lightened by 30 percent, so the square is found by
    // that colour, not by pure red.
    const TColor dimmed = Lighten(Red, 30);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QImage shot = Shot(buttons[i]);
        const QRect square = Extent(shot, dimmed);
        // A button's glyph stands one pixel below its place; the square is 4 pixels in.
        EXPECT_EQ(square.topLeft(), cases[i].glyph + QPoint(4, 5)) << cases[i].layout;
        const QRect glyph(cases[i].glyph, QSize(g, g));
        const QRect text = TextExtent(shot);
        // The caption's dark pixels must lie in the slot beside the glyph for each layout; the
        // bottom layout and the captionless case get no caption check.
        if (cases[i].value == blGlyphTop) {
            EXPECT_GE(text.top(), glyph.bottom() + 1 + spacing) << "the caption Spacing below the glyph";
            EXPECT_LT(text.bottom(), glyph.bottom() + 1 + spacing + th);
        } else if (cases[i].value == blGlyphLeft && !cases[i].caption.isEmpty()) {
            EXPECT_GE(text.left(), glyph.right() + 1 + spacing);
        } else if (cases[i].value == blGlyphRight) {
            EXPECT_LT(text.right(), glyph.left() - spacing);
        }
    }
}

TEST_F(ControlSkinTest, AGlyphIsDimmedLiftedWithAShadowUnderTheMouseAndGreyWhenDisabled)
{
    // A 21 x 21 button without caption: the glyph at 2, 2, drawn one lower.
    auto *normal = Make<TBitBtn>({10, 10, 21, 21});
    auto *hot = Make<TBitBtn>({40, 10, 21, 21});
    auto *disabled = Make<TBitBtn>({70, 10, 21, 21});
    for (TBitBtn *button : {normal, hot, disabled})
        button->SetGlyph(SquareGlyph(Red));
    disabled->setEnabled(false);
    Activate();
    Send(hot, QEvent::Enter);
    // At rest the square sits at 2 + 4, 2 + 1 + 4 = 6, 7. Under the mouse it is lifted one pixel
    // up and left, to 5, 6, and its shadow, two pixels right and down, spans 7 to 14 across and 8
    // to 15 down, so 14, 15 is shadow clear of the square.
    EXPECT_EQ(Extent(Shot(normal), Lighten(Red, 30)), QRect(6, 7, 8, 8)) << "dimmed by DimLevel";
    EXPECT_EQ(Extent(Shot(hot), Red), QRect(5, 6, 8, 8)) << "lifted, in its own colours";
    EXPECT_EQ(At(hot, 14, 15), Rgb{DarkenColor(SelectFill, 50)}) << "its shadow two pixels down and right";
    EXPECT_EQ(Extent(Shot(disabled), RGB(159, 159, 159)), QRect(6, 7, 8, 8)) << "grey, then lightened";
}

TEST_F(ControlSkinTest, ASpeedButtonShowsTheImageOfItsState)
{
    // Images: red (up), black (disabled), blue (held), yellow (down); a 30 x 30 button
    // without caption has its glyph at 7, 6, drawn one lower.
    const QImage four = SquareGlyph(Red, 4, {RGB(0, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0)});
    // Each button is sampled 12, 12 from its corner: the glyph's square spans 7 + 4 to 7 + 11
    // across and 6 + 1 + 4 to 6 + 1 + 11 down, so 12, 12 lies inside it; buttons stand 40 apart,
    // at x 10 + 40 i.
    const struct {
        const char *state;
        Action before;
        Action after;
        TColor expected;
    } cases[] = {
        {"up: image 1, dimmed", nullptr, nullptr, Lighten(Red, 30)},
        {"disabled: image 2, grey", Disable, nullptr, RGB(108, 108, 108)},
        {"held: image 3", nullptr, MouseDown, RGB(0, 0, 255)},
        {"down: image 4", [](QWidget *b) { static_cast<TSpeedButton *>(b)->SetDown(true); }, nullptr,
         RGB(255, 255, 0)},
    };
    std::vector<TSpeedButton *> buttons;
    for (const auto &c : cases) {
        auto *button = Make<TSpeedButton>({10 + 40 * int(buttons.size()), 10, 30, 30});
        button->SetGlyph(four, 4);
        // before and after may be empty and are called only when set; SetDown runs before
        // activation, the mouse press after it.
        if (c.before)
            c.before(button);
        buttons.push_back(button);
    }
    Activate();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (cases[i].after)
            cases[i].after(buttons[i]);
        EXPECT_EQ(PixelOf(Shot(&form), 10 + 40 * int(i) + 12, 10 + 12), Rgb{cases[i].expected}) << cases[i].state;
    }
}

TEST_F(ControlSkinTest, ATransparentSpeedButtonUnderTheMouseDarkensWhatShowsThrough)
{
    auto *button = Make<TSpeedButton>({10, 10, 30, 30});
    button->SetTransparent(true);
    button->SetFlat(true);
    SetTag(button, ClassicLook);
    Activate();
    // With the classic tag, flat and transparent, nothing is painted at rest, so the form's face
    // colour shows at 2, 2 inside the button.
    EXPECT_EQ(PixelOf(Shot(&form), 12, 12), Rgb{BtnFaceRgb}) << "flat and transparent: nothing drawn";
    Send(button, QEvent::Enter);
    // Under the mouse the expected pixel is the background ANDed, channel by channel, with
    // SelectFill lightened by 20 percent.
    const TColor tint = Lighten(SelectFill, 20);
    EXPECT_EQ(PixelOf(Shot(&form), 12, 12), Rgb{BtnFaceRgb & tint});
}

TEST_F(ControlSkinTest, ASpeedButtonReadingRightToLeftPutsItsGlyphOnTheOtherSide)
{
    auto *leftToRight = Make<TSpeedButton>({10, 10, 80, 24});
    auto *rightToLeft = Make<TSpeedButton>({10, 40, 80, 24});
    rightToLeft->setLayoutDirection(Qt::RightToLeft);
    for (TSpeedButton *button : {leftToRight, rightToLeft}) {
        button->setText(QStringLiteral("Wide"));
        button->SetGlyph(SquareGlyph(Red));
    }
    Activate();
    const TColor dimmed = Lighten(Red, 30);
    // Cropping the form's shot to each button's rectangle gives the glyph's extent in the button's
    // own coordinates, the same frame as TextExtent of the button's shot; left to right the glyph
    // ends before the text, right to left it starts after it.
    EXPECT_LT(Extent(Shot(&form).copy(10, 10, 80, 24), dimmed).right(), TextExtent(Shot(leftToRight)).left());
    EXPECT_GT(Extent(Shot(&form).copy(10, 40, 80, 24), dimmed).left(), TextExtent(Shot(rightToLeft)).right());
}

// The access key clicks at once, and the command finds the button painted on the screen as
// pressed, as a held key paints it; after the command the button is painted released.
TEST_F(ControlSkinTest, AnAccessKeyClicksAtOnceWithTheButtonPaintedPressed)
{
    const struct {
        const char *look;
        const char *caption;
        Qt::Key key;
        QList<Action> before;
        QPoint at;
        TColor pressed;
        TColor released;
    } cases[] = {
        {"XP: surface", "&OK", Qt::Key_O, {}, {10, 5}, SurfaceDown, SurfaceNormal},
        {"classic: dark edge top left", "&Cancel", Qt::Key_C, {Classic}, {0, 12}, DarkenColor(SelectFrameLit, 50),
         RGB(166, 166, 166)},
    };
    std::vector<TBitBtn *> buttons;
    for (const auto &c : cases) {
        // Buttons stand 30 pixels apart; the & marks O and C as access keys, pressed below with
        // Alt.
        buttons.push_back(Make<TBitBtn>({10, 10 + 30 * int(buttons.size()), 75, 25}, QString::fromLatin1(c.caption)));
        for (const Action &action : c.before)
            action(buttons.back());
    }
    ActivateFocused();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto &c = cases[i];
        TBitBtn *button = buttons[i];
        bool clicked = false;
        // Starts invalid so that, if the handler never runs, the pressed-colour check fails too.
        Rgb onScreen{CLR_INVALID};
        // The click handler grabs the button's area from the screen while the key is still down,
        // so it sees what was actually painted when the command runs, not a fresh rendering.
        QObject::connect(button, &QPushButton::clicked, [&] {
            clicked = true;
            const QPoint corner = button->mapTo(&form, QPoint(0, 0));
            const QImage screen = form.screen()->grabWindow(form.winId(), corner.x(), corner.y(), 75, 25).toImage();
            onScreen = PixelOf(screen, c.at.x(), c.at.y());
        });
        QTest::keyPress(&form, c.key, Qt::AltModifier);
        EXPECT_TRUE(clicked) << c.look << ": clicked while the key is still down";
        EXPECT_EQ(onScreen, Rgb{c.pressed}) << c.look;
        QTest::keyRelease(&form, c.key, Qt::AltModifier);
        // After the release, pending events are processed so that the released painting is done
        // before At samples it.
        QApplication::processEvents();
        EXPECT_EQ(At(button, c.at.x(), c.at.y()), Rgb{c.released}) << c.look;
    }
}
