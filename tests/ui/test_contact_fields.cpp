#include "store/ContactTable.h"
#include "tests/EditorDriver.h"
#include "tests/MainWindowFixture.h"
#include "ui/ContactFields.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Which column each field of both forms shows, written out apart from the program's field
// table, so that a field paired with another column there fails here.
const struct {
    const char *field;
    const char *column;
} FieldColumns[] = {
    {"edtName", "contactname"}, {"memAddress", "address"}, {"edtHome1", "home1"},  {"edtHome2", "home2"},
    {"edtFax1", "fax1"},        {"edtBiz1", "biz1"},       {"edtBiz2", "biz2"},    {"edtFax2", "fax2"},
    {"edtWeb", "website"},      {"edtMail1", "email1"},    {"edtMail2", "email2"}, {"memNotes", "notes"},
};

QString TextOf(const QWidget *form, const char *name)
{
    const QWidget *field = form->findChild<QWidget *>(QString::fromLatin1(name));
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->toPlainText();
    ADD_FAILURE() << "no field " << name;
    return QString();
}

// Replaces a field's text as a person would: select all, then type.
void Retype(QWidget *form, const char *name, const QString &text)
{
    QWidget *field = form->findChild<QWidget *>(QString::fromLatin1(name));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    TypeInto(field, text);
}

QString LabelOf(const QWidget *form, const QWidget *field)
{
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label->text();
    }
    return QString();
}

class ContactFieldsTest : public MainWindowFixture {
protected:
    EditorDriver editor;
};

} // namespace

TEST_F(ContactFieldsTest, EachFieldShowsLoadsAndStoresItsOwnColumn)
{
    Row row = Contact(QStringLiteral("K1"), QString());
    for (const auto &pair : FieldColumns)
        row.insert(QString::fromLatin1(pair.column), QStringLiteral("was %1").arg(QLatin1String(pair.column)));
    folder.Insert({row});
    OpenShown();
    TypeInto(Find<QLineEdit>("edtSearch"), QStringLiteral("was"));
    for (const auto &pair : FieldColumns)
        EXPECT_EQ(TextOf(window.get(), pair.field), row.value(QString::fromLatin1(pair.column))) << "on screen: " << pair.field;

    editor.steps = [&row](Tfrm_ContactInfo *shown) {
        for (const auto &pair : FieldColumns) {
            EXPECT_EQ(TextOf(shown, pair.field), row.value(QString::fromLatin1(pair.column))) << "in the editor: " << pair.field;
            Retype(shown, pair.field, QStringLiteral("now %1").arg(QLatin1String(pair.column)));
        }
        Press(shown, "btnOK");
    };
    Find<QAction>("DEditContact1")->trigger();
    const QList<Row> rows = folder.Rows();
    ASSERT_EQ(rows.size(), 1);
    const Row &stored = rows.first();
    for (const auto &pair : FieldColumns)
        EXPECT_EQ(stored.value(QString::fromLatin1(pair.column)), QStringLiteral("now %1").arg(QLatin1String(pair.column)))
            << "stored from " << pair.field;
    EXPECT_EQ(stored.value(QStringLiteral("pkcontact")), QStringLiteral("K1"));
}

// Every field of the table stands on both forms as a one-line or several-line edit, as the
// table says, with the table's label; no other edit on them takes a column.
TEST_F(ContactFieldsTest, BothFormsCarryEveryFieldOfTheTableAndNoOther)
{
    Open();
    Tfrm_ContactInfo editorForm;
    for (const QWidget *form : {static_cast<const QWidget *>(window.get()), static_cast<const QWidget *>(&editorForm)}) {
        const std::string formName = form->objectName().toStdString();
        QStringList named;
        for (const ContactField &field : ContactFields) {
            const QWidget *widget = form->findChild<QWidget *>(QLatin1String(field.objectName));
            ASSERT_NE(widget, nullptr) << formName << ": " << field.objectName;
            EXPECT_EQ(qobject_cast<const QPlainTextEdit *>(widget) != nullptr, field.lines == FieldLines::Several)
                << formName << ": " << field.objectName;
            EXPECT_EQ(LabelOf(form, widget), QLatin1String(field.label)) << formName << ": " << field.objectName;
            named << QLatin1String(field.objectName);
        }
        for (const QWidget *widget : form->findChildren<QWidget *>()) {
            const bool editsText = qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
            if (editsText && widget->objectName() != QLatin1String("edtSearch")) {
                EXPECT_TRUE(named.contains(widget->objectName())) << formName << ": " << widget->objectName().toStdString();
            }
        }
    }
}

// The details show what is stored, whole: a name longer than an edit holds by default, and
// no-break spaces and line separators that the memo would otherwise give back changed.
TEST_F(ContactFieldsTest, TheDetailsShowTheStoredValuesWhole)
{
    Row row = Contact(QStringLiteral("K1"), QString(40000, QLatin1Char('n')) + QStringLiteral("😀"));
    row.insert(QStringLiteral("notes"), QStringLiteral("a\u00a0b\u2028c\r\nd"));
    folder.Insert({row});
    OpenShown();
    TypeInto(Find<QLineEdit>("edtSearch"), QStringLiteral("n"));
    EXPECT_EQ(Field("edtName"), row.value(QStringLiteral("contactname")));
    EXPECT_EQ(Panel(Tfrm_Main::PanelName), row.value(QStringLiteral("contactname")));
    EXPECT_EQ(FieldText(Find("memNotes")), row.value(QStringLiteral("notes")));
}
