#pragma once

#include <QString>

class QWidget;
struct ContactField;

// The widget of a contact field on a form, found by the name the field table gives it.
QWidget *FieldWidget(const QWidget *form, const ContactField &field);
// The table entry of the field whose widget is named objectName; null for any other name.
const ContactField *FindContactField(const QString &objectName);

// The text of a one-line or several-line edit.
QString FieldText(const QWidget *field);
void SetFieldText(QWidget *field, const QString &text);
void SetFieldReadOnly(QWidget *field);

// The text without the characters 0 to 32 at either end.
QString TrimControls(const QString &text);
// Whether the text shows nothing: it holds only white space of any script, controls and
// invisible format characters (such as U+FEFF), or nothing at all.
bool IsBlank(const QString &text);
