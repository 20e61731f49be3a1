#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TBitBtn;
class TPanel;

// A fixed border with the system menu and the minimise box, no maximise box: how both forms
// that show a contact are framed.
constexpr Qt::WindowFlags FixedBorderHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Where a form places the Internet box's fields and link buttons: the fields, 305 pixels
// wide, in the box itself or in a borderless panel inside it; the buttons in the box.
struct InternetPlaces {
    QRect panel; // empty for none
    int fieldTops[3]; // web site, e-mail 1, e-mail 2
    QPoint buttons[3]; // web site, e-mail 1, e-mail 2
};

// What the main window and the contact editor both hold: the contact's twelve fields in
// four group boxes, labelled from the field table, and the three link buttons. Each form
// places the boxes; their insides are the same on both.
class ContactFormWidgets {
protected:
    void createNameAndAddress(QWidget *client, QPoint at);
    void createPhoneNumbers(QWidget *client, QPoint at);
    void createInternet(QWidget *client, QPoint at, const InternetPlaces &places);
    void createNotes(QWidget *client, QPoint at);

    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    TPanel *Panel1 = nullptr; // null where the fields stand in the box itself
    QLineEdit *edtName = nullptr;
    QPlainTextEdit *memAddress = nullptr;
    QLineEdit *edtWeb = nullptr;
    QLineEdit *edtMail1 = nullptr;
    QLineEdit *edtMail2 = nullptr;
    QPlainTextEdit *memNotes = nullptr;
    TBitBtn *btnWeb = nullptr;
    TBitBtn *btnEMail1 = nullptr;
    TBitBtn *btnEMail2 = nullptr;
};
