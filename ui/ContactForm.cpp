/*
 * Fills the four group boxes shared by both contact forms, each 393 pixels wide at a point the
 * calling form chooses. The FormBuilder helpers create the widgets; each helper names its widget
 * and gives it a label from the field table. The created widgets are kept in the protected
 * members. Every field stands at x 56 or 48, leaving room at its left for that label.
 * createInternet puts the three fields in a borderless panel only when the form supplies one. Its
 * link buttons always belong to the box itself.
 */
#include "ui/ContactForm.h"

#include "controls/Controls.h"
#include "resources/Glyphs.h"
#include "ui/FormBuilder.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace FormBuilder;

namespace {
// Shared by all four boxes, so their right edges line up on either form.
constexpr int BoxWidth = 393;
} // namespace

void ContactFormWidgets::createNameAndAddress(QWidget *client, QPoint at)
{
    GroupBox1 = AddGroupBox(client, QStringLiteral("GroupBox1"), QStringLiteral("Name and Address"),
                            QRect(at, QSize(BoxWidth, 114)));
    // 56 minus the 48-pixel label room puts the label at x 8 inside the box.
    edtName = AddEdit(GroupBox1, QStringLiteral("edtName"), QRect(56, 18, 329, 21));
    memAddress = AddMemo(GroupBox1, QStringLiteral("memAddress"), QRect(56, 42, 329, 63));
}

void ContactFormWidgets::createPhoneNumbers(QWidget *client, QPoint at)
{
    GroupBox2 = AddGroupBox(client, QStringLiteral("GroupBox2"), QStringLiteral("Phone Numbers"),
                            QRect(at, QSize(BoxWidth, 77)));
    // The six phone edits are made here but kept in no member; a form finds them by object name.
    AddPhoneNumbers(GroupBox2);
}

void ContactFormWidgets::createInternet(QWidget *client, QPoint at, const InternetPlaces &places)
{
    GroupBox3 = AddGroupBox(client, QStringLiteral("GroupBox3"), QStringLiteral("Internet"),
                            QRect(at, QSize(BoxWidth, 97)));
    QWidget *fields = GroupBox3;
    // An empty panel rectangle leaves the fields directly in the box and Panel1 null.
    if (!places.panel.isEmpty()) {
        // Made a child of GroupBox3, so the box deletes it along with its fields.
        Panel1 = new TPanel(GroupBox3);
        Panel1->setObjectName(QStringLiteral("Panel1"));
        Panel1->SetBevelOuter(bvNone);
        Panel1->setGeometry(places.panel);
        fields = Panel1;
    }
    // The x of 56 and the tops from places are relative to whichever container was chosen above.
    edtWeb = AddEdit(fields, QStringLiteral("edtWeb"), QRect(56, places.fieldTops[0], 305, 21));
    edtMail1 = AddEdit(fields, QStringLiteral("edtMail1"), QRect(56, places.fieldTops[1], 305, 21));
    edtMail2 = AddEdit(fields, QStringLiteral("edtMail2"), QRect(56, places.fieldTops[2], 305, 21));
    const QString mailHint = QStringLiteral("Send Email to Contact");
    // The buttons' parent is always GroupBox3, so places.buttons are in box coordinates even when
    // the fields sit in the panel.
    btnWeb = AddLinkButton(GroupBox3, QStringLiteral("btnWeb"), Glyphs::Web(), QStringLiteral("Go to Web Site"),
                           places.buttons[0]);
    btnEMail1 = AddLinkButton(GroupBox3, QStringLiteral("btnEMail1"), Glyphs::Mail(), mailHint, places.buttons[1]);
    btnEMail2 = AddLinkButton(GroupBox3, QStringLiteral("btnEMail2"), Glyphs::Mail(), mailHint, places.buttons[2]);
    // What a screen reader says for each: the command it runs, as the menu names it.
    btnWeb->setAccessibleName(QStringLiteral("Go to Web Site"));
    // The spoken names follow the menu commands and differ from the tooltips.
    btnEMail1->setAccessibleName(QStringLiteral("Send EMail"));
    btnEMail2->setAccessibleName(QStringLiteral("Send Email 2"));
}

void ContactFormWidgets::createNotes(QWidget *client, QPoint at)
{
    GroupBox4 = AddGroupBox(client, QStringLiteral("GroupBox4"), QStringLiteral("Notes"), QRect(at, QSize(BoxWidth, 81)));
    // The 32-pixel picture spans x 9 to 40, inside the 48 pixels left of the memo.
    AddPicture(GroupBox4, QStringLiteral("Image1"), Glyphs::Notes(), QPoint(9, 25));
    memNotes = AddMemo(GroupBox4, QStringLiteral("memNotes"), QRect(48, 13, 337, 58));
}
