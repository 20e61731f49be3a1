#pragma once

#include "skin/canvas/SkinCanvas.h"
#include "skin/canvas/SkinColors.h"

class QPainter;
class QWidget;

// The properties of a control that the painters read and change (its 3-D border, its border,
// its colour, ...), each mapped onto what a Qt widget holds: a frame, a palette role, a
// document margin.
namespace ControlProperties {

enum TBorderStyle { bsNone = 0, bsSingle = 1 };

// The 3-D look of a control's border: a line edit's frame, a text editor's sunken frame, a
// group box's frame that is not flat. Off, a text editor has a flat one-pixel frame instead
// and a line edit none.
bool Ctl3D(const QWidget *edit);
void SetCtl3D(QWidget *edit, bool on);
// Whether an edit has a border at all.
TBorderStyle BorderStyle(const QWidget *edit);
void SetBorderStyle(QWidget *edit, TBorderStyle style);
// The margin inside a rich edit's border, around its text.
int BorderWidth(const QWidget *edit);
void SetBorderWidth(QWidget *edit, int width);

// Color: the background of the control's text for edits and combo boxes, of the control
// itself for the others. Setting it changes every colour group.
TColor ControlColor(const QWidget *control);
void SetControlColor(QWidget *control, TColor color);
// The colour of the parent's brush.
TColor ParentColor(const QWidget *control);
// The control's font in its own (enabled) text colour.
TFont ControlFont(const QWidget *control);

bool RightToLeft(const QWidget *control);
// The width of a scroll-bar thumb: the size of check boxes, radio circles and combo buttons.
int ThumbSize(const QWidget *control);
// Where Qt draws a group box's own title, with the one-pixel etch of a disabled title.
QRect OwnTitleRect(const QWidget *groupBox);
// Qt's own frame of a group box drawn again, all in color. Qt draws a one-pixel line of its
// own as wide as one pixel rounds on the device, two device pixels at a ratio of 1.5, where
// the skin's pixel may be one: erased first, none of it shows beside the skin's frame.
void PaintOwnFrame(QPainter &painter, const QWidget *groupBox, TColor color);
// A combo box whose list is dropped down.
bool IsDroppedDown(const QWidget *combo);

} // namespace ControlProperties
