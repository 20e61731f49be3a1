#include "ui/editor/Uni_ContactInfo.h"

#include "controls/Controls.h"
#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "resources/Glyphs.h"
#include "skin/FormSkin.h"
#include "store/ContactTable.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/ContactFields.h"
#include "ui/FormBuilder.h"
#include "ui/KeyPreview.h"
#include "ui/LinkCommands.h"
#include "ui/ShowModal.h"
#include "ui/editor/InputLimit.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace FormBuilder;

Tfrm_ContactInfo *frm_ContactInfo = nullptr;

namespace {
constexpr int ClientWidth = 410;
constexpr int ClientHeight = 472;
const char *const TagProperty = "Tag";
} // namespace

Tfrm_ContactInfo::Tfrm_ContactInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | FixedBorderHints)
{
    setObjectName(QStringLiteral("frm_ContactInfo"));
    setWindowTitle(QStringLiteral("Contact Info"));
    setFixedSize(ClientWidth, ClientHeight);
    SetTag(AddMode);

    AddPicture(this, QStringLiteral("Image2"), Glyphs::Card(), QPoint(16, 8));
    lblTitle = AddLabel(this, QStringLiteral("Contact Info"), QPoint(64, 6));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = font();
    titleFont.setPixelSize(24);
    lblTitle->setFont(titleFont);
    lblTitle->resize(ClientWidth - 64 - 8, 30);

    createContactGroups();
    createButtons();
    for (const ContactField &field : ContactFields)
        SetInputLimit(FieldWidget(this, field), field.limit);
    setTabOrderAcrossGroups();
    AddFormSkin(this);
    new KeyPreview(this, [this](QKeyEvent *event) { RunGuarded([this, event] { FormKeyDown(event); }); });
    CentreOnDesktop(this);
}

void Tfrm_ContactInfo::createContactGroups()
{
    createNameAndAddress(this, QPoint(9, 44));
    createPhoneNumbers(this, QPoint(9, 163));
    createInternet(this, QPoint(9, 247), {QRect(), {16, 41, 66}, {QPoint(364, 16), QPoint(364, 41), QPoint(364, 66)}});
    createNotes(this, QPoint(9, 351));
    connect(btnWeb, &QPushButton::clicked, this, Guarded(this, &Tfrm_ContactInfo::btnWebClick));
    connect(btnEMail1, &QPushButton::clicked, this, Guarded(this, &Tfrm_ContactInfo::btnEMail1Click));
    connect(btnEMail2, &QPushButton::clicked, this, Guarded(this, &Tfrm_ContactInfo::btnEMail2Click));
}

void Tfrm_ContactInfo::createButtons()
{
    btnOK = new TBitBtn(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(240, 440, 75, 25);
    btnCancel = new TBitBtn(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(326, 440, 75, 25);
    // No default button: Enter in a field moves on, it never presses OK.
    for (TBitBtn *button : findChildren<TBitBtn *>())
        button->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, &Tfrm_ContactInfo::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, &Tfrm_ContactInfo::btnCancelClick));
}

// The fields in the table's order, then OK and Cancel.
void Tfrm_ContactInfo::setTabOrderAcrossGroups()
{
    QWidget *previous = nullptr;
    for (const ContactField &field : ContactFields) {
        QWidget *next = FieldWidget(this, field);
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    setTabOrder(previous, btnOK);
    setTabOrder(btnOK, btnCancel);
}

int Tfrm_ContactInfo::Tag() const
{
    return property(TagProperty).toInt();
}

void Tfrm_ContactInfo::SetTag(int mode)
{
    setProperty(TagProperty, mode);
}

void Tfrm_ContactInfo::SetStayOnTop(bool stayOnTop)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
}

// The fields' values in the table's order, which is the order of the statements' columns.
// A field the user left as it was loaded keeps its stored value exactly, whatever it holds
// (NULL, a BLOB, bytes that are no UTF-8, line breaks of its own); a changed one is stored
// as typed.
QList<CellValue> Tfrm_ContactInfo::FieldValues() const
{
    QList<CellValue> values;
    for (const ContactField &field : ContactFields) {
        const QString text = FieldText(FieldWidget(this, field));
        const auto loaded = m_loaded.constFind(QLatin1String(field.column));
        values << (loaded != m_loaded.cend() && loaded->shown == text ? loaded->stored : CellValue::FromText(text));
    }
    return values;
}

void Tfrm_ContactInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

void Tfrm_ContactInfo::FormShow()
{
    if (Tag() == AddMode) {
        setWindowTitle(QStringLiteral("Add a Contact"));
        lblTitle->setText(QStringLiteral("Adding a New Contact"));
        return;
    }
    setWindowTitle(QStringLiteral("Edit a Contact"));
    lblTitle->setText(ContactName);
    btnOK->setText(QStringLiteral("&Update"));
}

// Loading before the editor shows means that a select that fails stops the command there:
// an editor of empty fields would store them over the contact.
void Tfrm_ContactInfo::LoadContact()
{
    SqlText = BindTexts(Statements::SelectByKey, {ContactKey});
    StaticQuery &query = DM_Main->qry_Pub;
    OpenQuery(query, SqlText);
    for (; !query.Eof(); query.Next()) {
        for (const ContactField &field : ContactFields) {
            const QString column = QLatin1String(field.column);
            QWidget *widget = FieldWidget(this, field);
            LoadLimitedField(widget, query.FieldByName(column));
            m_loaded.insert(column, {FieldText(widget), query.CellByName(column)});
        }
    }
}

void Tfrm_ContactInfo::FormKeyDown(QKeyEvent *event)
{
    if (IsEnterKey(event))
        focusNextChild();
}

void Tfrm_ContactInfo::btnOKClick()
{
    if (IsBlank(edtName->text())) {
        ShowInfo(QStringLiteral("Please enter a valid Name."));
        edtName->setFocus();
        return;
    }
    const QList<CellValue> fields = FieldValues();
    if (Tag() == AddMode)
        insertContact(fields);
    else if (!updateContact(fields))
        return;
    done(mrOk);
}

void Tfrm_ContactInfo::insertContact(const QList<CellValue> &fields)
{
    ContactKey = NewContactKey();
    SqlText = SqlStatement(Statements::InsertContact, QList<CellValue>{CellValue::FromText(ContactKey)} + fields);
    ExecQuery(DM_Main->qry_Pub, SqlText);
}

// An update that changes no row found the contact gone, deleted by another program since
// it was loaded: the input is not silently dropped, the user decides whether it becomes a
// new contact. False when it does not; the editor then stays open with the input.
bool Tfrm_ContactInfo::updateContact(const QList<CellValue> &fields)
{
    SqlText = SqlStatement(Statements::UpdateContact, fields + QList<CellValue>{CellValue::FromText(ContactKey)});
    if (ExecQuery(DM_Main->qry_Pub, SqlText) > 0)
        return true;
    if (AskQuestion(QStringLiteral("This contact no longer exists. Save it as a new contact?")) == IDNO)
        return false;
    insertContact(fields);
    return true;
}

void Tfrm_ContactInfo::btnCancelClick()
{
    reject();
}

// The link buttons act on the fields as typed, saved or not; a text that fails its check
// gets the focus so that the user can mend it.
void Tfrm_ContactInfo::btnWebClick()
{
    if (!OpenWebSite(this, edtWeb->text()))
        edtWeb->setFocus();
}

void Tfrm_ContactInfo::btnEMail1Click()
{
    if (!SendEmailTo(this, edtMail1->text()))
        edtMail1->setFocus();
}

void Tfrm_ContactInfo::btnEMail2Click()
{
    if (!SendEmailTo(this, edtMail2->text()))
        edtMail2->setFocus();
}

void Tfrm_ContactInfo::reject()
{
    done(mrCancel);
}
