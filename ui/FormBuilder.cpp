#include "ui/FormBuilder.h"

#include "controls/Controls.h"
#include "store/ContactTable.h"
#include "ui/ContactFields.h"
#include "ui/KeyPreview.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace FormBuilder {
namespace {
constexpr int LabelRoom = 48; // labels stand in the 48 pixels left of their fields
constexpr int LabelDrop = 4;  // and 4 pixels lower, level with the field's text
constexpr int LabelGap = 5;   // after a field that reaches into that room

// A memo keeps Escape for itself, so that Escape, which closes a dialog from a one-line
// field, never throws away the lines being typed. Ctrl+Enter and Shift+Enter break the line
// as Enter would in a text, where Enter alone moves on to the next field.
class MemoKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsLineBreakKey(key)) {
            auto *memo = static_cast<QPlainTextEdit *>(watched);
            if (!memo->isReadOnly())
                memo->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        return key->key() == Qt::Key_Escape;
    }
};
} // namespace

QLabel *AddLabel(QWidget *container, const QString &caption, QPoint at)
{
    auto *label = new QLabel(caption, container);
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->adjustSize();
    return label;
}

QGroupBox *AddGroupBox(QWidget *container, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *box = new QGroupBox(caption, container);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// The label the field table gives the field stands in the room left of it, after any field
// that reaches into that room.
static void addBuddyLabel(QWidget *field)
{
    const ContactField *entry = FindContactField(field->objectName());
    Q_ASSERT(entry);
    const QString caption = entry ? QString::fromLatin1(entry->label) : QString();
    if (caption.isEmpty())
        return;
    int left = field->x() - LabelRoom;
    for (QWidget *sibling : field->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        if (sibling != field && other.top() == field->y() && other.left() < field->x() && other.right() >= left)
            left = other.right() + LabelGap;
    }
    QLabel *label = AddLabel(field->parentWidget(), caption, QPoint(left, field->y() + LabelDrop));
    label->setBuddy(field);
}

QLineEdit *AddEdit(QWidget *container, const QString &name, const QRect &geometry)
{
    auto *edit = new QLineEdit(container);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    addBuddyLabel(edit);
    return edit;
}

QPlainTextEdit *AddMemo(QWidget *container, const QString &name, const QRect &geometry)
{
    auto *memo = new QPlainTextEdit(container);
    memo->setObjectName(name);
    memo->setGeometry(geometry);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    memo->installEventFilter(new MemoKeys(memo));
    addBuddyLabel(memo);
    return memo;
}

void AddPhoneNumbers(QWidget *box)
{
    AddEdit(box, QStringLiteral("edtHome1"), QRect(56, 20, 85, 21));
    AddEdit(box, QStringLiteral("edtHome2"), QRect(188, 20, 85, 21));
    // Both fax fields are labelled "Fax:"; their rows tell them apart, which a screen reader
    // cannot see.
    AddEdit(box, QStringLiteral("edtFax1"), QRect(301, 20, 85, 21))->setAccessibleName(QStringLiteral("Fax (home)"));
    AddEdit(box, QStringLiteral("edtBiz1"), QRect(56, 47, 85, 21));
    AddEdit(box, QStringLiteral("edtBiz2"), QRect(188, 47, 85, 21));
    AddEdit(box, QStringLiteral("edtFax2"), QRect(301, 47, 85, 21))->setAccessibleName(QStringLiteral("Fax (business)"));
}

TBitBtn *AddLinkButton(QWidget *container, const QString &name, const QPixmap &glyph, const QString &hint,
                       QPoint at)
{
    auto *button = new TBitBtn(container);
    button->setObjectName(name);
    button->setGeometry(QRect(at, QSize(21, 21)));
    button->SetGlyph(glyph.toImage());
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *AddPicture(QWidget *container, const QString &name, const QPixmap &picture, QPoint at)
{
    auto *label = new QLabel(container);
    label->setObjectName(name);
    label->setPixmap(picture);
    label->setGeometry(QRect(at, QSize(32, 32)));
    return label;
}

void KeepEnabledColours(QWidget *control)
{
    QPalette palette = control->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Active, r));
    }
    control->setPalette(palette);
}

} // namespace FormBuilder
