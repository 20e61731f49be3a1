/*
 * Reads and writes a control's look on Qt widgets by casting the widget to the concrete types that
 * hold each property: a frame, a palette role or a text document's margin. A widget of none of the
 * handled types reads as a default, and the setters leave it alone. Most setters compare with
 * their getter first and return when nothing would change. The group-box title rect and the
 * repainted group-box frame come from the same style option.
 */
#include "skin/ControlProperties.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextEdit>

namespace ControlProperties {
namespace {

// Widgets that show text on a base, such as line edits, text editors (scroll areas) and combo
// boxes, take Base. All others take Window; a push button, for example, takes Window.
QPalette::ColorRole ColorRole(const QWidget *control)
{
    const bool holdsText = qobject_cast<const QLineEdit *>(control) || qobject_cast<const QAbstractScrollArea *>(control)
        || qobject_cast<const QComboBox *>(control);
    return holdsText ? QPalette::Base : QPalette::Window;
}

// What Qt's style draws a group box from.
QStyleOptionGroupBox GroupBoxOption(const QWidget *groupBox)
{
    // The widget must be a QGroupBox, because the cast result is dereferenced without a check.
    const auto *box = qobject_cast<const QGroupBox *>(groupBox);
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    option.lineWidth = 1;
    return option;
}

// In every colour group, so that a disabled control shows it too.
void SetRoleColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    const auto differs = [&](QPalette::ColorGroup group) { return palette.color(group, role) != color; };
    // Returning early leaves the palette untouched when nothing would change. A palette that is
    // set reaches the skin's record as a PaletteChange, and the record repaints on it.
    if (!differs(QPalette::Active) && !differs(QPalette::Inactive) && !differs(QPalette::Disabled))
        return;
    // The overload without a group sets the colour in all groups at once.
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

// A QFrame counts as 3-D only with a sunken shadow. Any other widget reads as false.
bool Ctl3D(const QWidget *edit)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(edit))
        return line->hasFrame();
    if (const auto *box = qobject_cast<const QGroupBox *>(edit))
        return !box->isFlat();
    const auto *frame = qobject_cast<const QFrame *>(edit);
    return frame && frame->frameShadow() == QFrame::Sunken;
}

void SetCtl3D(QWidget *edit, bool on)
{
    if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        line->setFrame(on);
        return;
    }
    // A QGroupBox is not a QFrame, so this setter leaves group boxes unchanged even though Ctl3D
    // reads them.
    auto *frame = qobject_cast<QFrame *>(edit);
    if (!frame || Ctl3D(frame) == on)
        return;
    // A frameless widget keeps no frame and only records the shadow. SetBorderStyle later reads
    // that shadow to choose a StyledPanel or a Box.
    if (frame->frameShape() == QFrame::NoFrame) {
        frame->setFrameShadow(on ? QFrame::Sunken : QFrame::Plain);
        return;
    }
    // With on, the frame becomes a StyledPanel with a Sunken shadow; with off, it becomes a Box
    // with a Plain shadow. Both get a one-pixel line.
    frame->setFrameStyle(on ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
}

TBorderStyle BorderStyle(const QWidget *edit)
{
    const auto *frame = qobject_cast<const QFrame *>(edit);
    // A non-frame widget reads as bsSingle.
    return frame && frame->frameShape() == QFrame::NoFrame ? bsNone : bsSingle;
}

void SetBorderStyle(QWidget *edit, TBorderStyle style)
{
    auto *frame = qobject_cast<QFrame *>(edit);
    if (!frame || BorderStyle(frame) == style)
        return;
    if (style == bsNone)
        frame->setFrameShape(QFrame::NoFrame);
    else
        frame->setFrameShape(frame->frameShadow() == QFrame::Sunken ? QFrame::StyledPanel : QFrame::Box);
}

int BorderWidth(const QWidget *edit)
{
    const auto *richEdit = qobject_cast<const QTextEdit *>(edit);
    // The document margin is a real number, so it is rounded: a margin of 4.0 reads as 4.
    return richEdit ? qRound(richEdit->document()->documentMargin()) : 0;
}

void SetBorderWidth(QWidget *edit, int width)
{
    if (auto *richEdit = qobject_cast<QTextEdit *>(edit))
        richEdit->document()->setDocumentMargin(width);
}

TColor ControlColor(const QWidget *control)
{
    return FromQRgb(control->palette().color(QPalette::Active, ColorRole(control)).rgb());
}

void SetControlColor(QWidget *control, TColor color)
{
    SetRoleColor(control, ColorRole(control), ToQColor(color));
    // A text editor shows its text on its viewport, which may keep a palette of its own.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        SetRoleColor(area->viewport(), QPalette::Base, ToQColor(color));
}

TColor ParentColor(const QWidget *control)
{
    // A widget with no parent falls back to its own brush.
    const QWidget *parent = control->parentWidget() ? control->parentWidget() : control;
    return FromQRgb(parent->palette().color(QPalette::Active, parent->backgroundRole()).rgb());
}

TFont ControlFont(const QWidget *control)
{
    return {control->font(), FromQRgb(control->palette().color(QPalette::Active, control->foregroundRole()).rgb())};
}

bool RightToLeft(const QWidget *control)
{
    return control->layoutDirection() == Qt::RightToLeft;
}

int ThumbSize(const QWidget *control)
{
    return control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, control);
}

QRect OwnTitleRect(const QWidget *groupBox)
{
    const QStyleOptionGroupBox option = GroupBoxOption(groupBox);
    const QRect label =
        groupBox->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, groupBox);
    // The rect grows one pixel right and down to include the etch.
    return label.adjusted(0, 0, 1, 1);
}

// Drawn without antialiasing, the lines cover exactly the device pixels Qt's frame took.
void PaintOwnFrame(QPainter &painter, const QWidget *groupBox, TColor color)
{
    QStyleOptionGroupBox option = GroupBoxOption(groupBox);
    option.subControls = QStyle::SC_GroupBoxFrame;
    const QColor c = ToQColor(color);
    // All nine brushes are the same colour, so whichever role the style draws the frame with comes
    // out in that colour.
    option.palette = QPalette(c, c, c, c, c, c, c, c, c);
    groupBox->style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, groupBox);
}

bool IsDroppedDown(const QWidget *combo)
{
    const auto *box = qobject_cast<const QComboBox *>(combo);
    // The list counts as dropped down while its view is visible; any non-combo widget reads as
    // false.
    return box && box->view() && box->view()->isVisible();
}

} // namespace ControlProperties
