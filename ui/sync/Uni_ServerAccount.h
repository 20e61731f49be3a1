#pragma once

#include <QDialog>
#include <QList>

#include "carddav/Discovery.h"

class DavSession;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TBitBtn;

// "Server Account": the server's address, the user name and the password. OK finds the
// user's address books; with several the person picks one here, with none Pelmora makes
// one. Whatever fails is said here in one sentence, and nothing is stored until the
// account works. It closes with OK (1) once the account is stored, Cancel (2) otherwise.
class Tfrm_ServerAccount : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ServerAccount(QWidget *parent = nullptr);

    // Shows the stored account, the password to be typed again (after a refusal, or a
    // restart when it was not remembered).
    void LoadAccount();

    void reject() override;

private:
    void createFields();
    void createBooks();
    void forgetBooks();
    void btnOKClick();
    void btnCancelClick();
    void connectAndStore();
    QList<AddressBookInfo> discover(DavSession &session, const QUrl &server);
    void offerBooks(const QUrl &server);
    void store(const QUrl &server, const AddressBookInfo &book);
    void keepPassword(const QString &account);
    void say(const QString &sentence);

    QLineEdit *edtServer = nullptr;
    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPassword = nullptr;
    QCheckBox *chkRemember = nullptr;
    QLabel *lblBooks = nullptr;
    QListWidget *lstBooks = nullptr;
    QLabel *lblMessage = nullptr;
    TBitBtn *btnOK = nullptr;
    TBitBtn *btnCancel = nullptr;
    DavSession *m_connecting = nullptr; // while OK waits for the server
    QList<AddressBookInfo> m_books;     // offered to choose from
};

// The dialog while its command shows it; nullptr otherwise.
extern Tfrm_ServerAccount *frm_ServerAccount;
