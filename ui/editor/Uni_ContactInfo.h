#pragma once

#include "store/SqlStatement.h"
#include "ui/ContactForm.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class QKeyEvent;
class QLabel;
class TBitBtn;

// The modal editor of one contact. Tag 0 adds a contact under a new key; Tag 1 loads the
// row of ContactKey and updates it, or stores it anew when the row has gone and the user
// agrees. It closes with OK (1) only after its statement has run, with cancel (2) by
// Cancel, Escape on a one-line field or the close box.
class Tfrm_ContactInfo : public QDialog, private ContactFormWidgets {
    Q_OBJECT
public:
    enum Mode { AddMode = 0, EditMode = 1 };

    explicit Tfrm_ContactInfo(QWidget *parent = nullptr);

    int Tag() const;
    void SetTag(int mode);
    void SetStayOnTop(bool stayOnTop);
    // Edit mode: fills the fields from the row of ContactKey, before the editor is shown;
    // throws DatabaseError when the row cannot be read. A key that matches no row leaves
    // the fields empty.
    void LoadContact();

    QString ContactKey;  // edit: the row to change; add: the key made on OK
    QString ContactName; // edit: the title, as the caller shows the contact

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createContactGroups();
    void createButtons();
    void setTabOrderAcrossGroups();

    void FormShow();
    void FormKeyDown(QKeyEvent *event);
    void btnOKClick();
    void btnCancelClick();
    void btnWebClick();
    void btnEMail1Click();
    void btnEMail2Click();

    QList<CellValue> FieldValues() const;
    void insertContact(const QList<CellValue> &fields);
    bool updateContact(const QList<CellValue> &fields);

    SqlStatement SqlText;
    // What each field showed when the contact was loaded and the value stored behind it,
    // by column.
    struct LoadedField {
        QString shown;
        CellValue stored;
    };
    QHash<QString, LoadedField> m_loaded;

    QLabel *lblTitle = nullptr;
    TBitBtn *btnOK = nullptr;
    TBitBtn *btnCancel = nullptr;
};

// The editor while an Add or Edit command shows it; nothing otherwise.
extern Tfrm_ContactInfo *frm_ContactInfo;
