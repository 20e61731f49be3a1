#pragma once

#include <QDialog>
#include <QTimer>

class ContactFinder;
class FoundContacts;
class QLabel;
class QLineEdit;
class UniformRowsView;

// "Find Contact": a text box and the contacts it finds in any field, following every
// keystroke. Enter or a double-click picks a contact and closes with OK (1); Escape closes
// with Cancel (2). Up and Down move in the list while the text box keeps the focus.
class Tfrm_FindContact : public QDialog {
    Q_OBJECT
public:
    // finder reads the file in the background and outlives the dialog; byName tells the
    // list's order.
    Tfrm_FindContact(ContactFinder &finder, bool byName, QWidget *parent = nullptr);

    void SetStayOnTop(bool stayOnTop);

    // The key of the contact picked, once the dialog closed with OK.
    QString ContactKey;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void edtFindChange();
    void FindTheRest();
    void FollowFile();
    void lstFoundDblClick();
    void Pick(int row);
    void ShowCount();

    ContactFinder &m_finder;
    bool m_byName;
    QLineEdit *edtFind = nullptr;
    UniformRowsView *lstFound = nullptr;
    QLabel *lblCount = nullptr;
    FoundContacts *m_found = nullptr;
    QTimer m_follow; // while the dialog is open, the file's changes are looked for
    QTimer m_rest;   // the contacts found after the first screenful, once it is painted
};

// The dialog while its command shows it; nullptr otherwise.
extern Tfrm_FindContact *frm_FindContact;
