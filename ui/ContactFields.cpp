#include "ui/ContactFields.h"

#include "store/ContactTable.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

QWidget *FieldWidget(const QWidget *form, const ContactField &field)
{
    return form->findChild<QWidget *>(QLatin1String(field.objectName));
}

const ContactField *FindContactField(const QString &objectName)
{
    for (const ContactField &field : ContactFields) {
        if (objectName == QLatin1String(field.objectName))
            return &field;
    }
    return nullptr;
}

// The memo's own text: toPlainText() would turn no-break spaces into spaces and line
// separators into line breaks. Lines are stored with CR LF between them, as in every row
// written so far, so that a row reads the same whichever copy of the program wrote it.
QString FieldText(const QWidget *field)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return QString();
}

// Shows the whole text: a one-line edit that holds less takes it all, since what a field
// shows may be stored again. The memo makes a line break of CR LF, CR or LF alike.
void SetFieldText(QWidget *field, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setMaxLength(qMax(edit->maxLength(), int(text.size())));
        edit->setText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
        memo->setPlainText(text);
    }
}

void SetFieldReadOnly(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setReadOnly(true);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        memo->setReadOnly(true);
}

QString TrimControls(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

bool IsBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}
