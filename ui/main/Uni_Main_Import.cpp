// The main window's import of the signed-in messenger user's contact list.
#include "ui/main/Uni_Main.h"

#include "messenger/MessengerAPI_TLB.h"
#include "store/BulkTransaction.h"
#include "store/SqlStatement.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/main/CodeListBox.h"

#include <QElapsedTimer>

#include <deque>
#include <exception>

namespace {

// The states in which the messenger has no signed-in user, in the order they are tested.
constexpr MISTATUS NotSignedIn[] = {
    MISTATUS_OFFLINE,
    MISTATUS_LOCAL_FINDING_SERVER,
    MISTATUS_LOCAL_CONNECTING_TO_SERVER,
    MISTATUS_LOCAL_SYNCHRONIZING_WITH_SERVER,
    MISTATUS_LOCAL_DISCONNECTING_FROM_SERVER,
};

// The insert of one messenger contact under a new key. The mobile number goes in as the
// second home number, the sign-in name as the first e-mail address.
SqlStatement ImportedRow(IMessengerContact &contact)
{
    const QString key = NewContactKey();
    const QString name = contact.get_FriendlyName();
    const QString signinName = contact.get_SigninName();
    const QString home = contact.get_PhoneNumber(MPHONE_TYPE_HOME);
    const QString mobile = contact.get_PhoneNumber(MPHONE_TYPE_MOBILE);
    const QString work = contact.get_PhoneNumber(MPHONE_TYPE_WORK);
    return BindTexts(Statements::InsertImported, {key, name, signinName, home, mobile, work});
}

// The messenger's contacts as inserts, each read as it is stored; between two of the import's
// transactions the next ones are read ahead, so that the room other programs get to write
// is spent on the messenger's answers rather than waited through. A failure while reading
// ahead comes out where that contact would have been stored, after those read before it.
class PendingBuddies {
public:
    static constexpr qint64 ReadingMilliseconds = 120;

    explicit PendingBuddies(IMessengerContacts &contacts)
        : m_contacts(contacts)
        , m_count(contacts.get_Count())
    {
    }

    void ReadMore()
    {
        QElapsedTimer reading;
        reading.start();
        try {
            while (!m_failure && m_next < m_count && reading.elapsed() < ReadingMilliseconds)
                m_rows.push_back(readNext());
        } catch (...) {
            m_failure = std::current_exception();
        }
    }
    // Whether every contact is stored.
    bool Empty() const { return m_rows.empty() && m_next == m_count && !m_failure; }
    SqlStatement Take()
    {
        if (m_rows.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return readNext();
        }
        SqlStatement row = std::move(m_rows.front());
        m_rows.pop_front();
        return row;
    }

private:
    SqlStatement readNext() { return ImportedRow(*m_contacts.Item(m_next++)); }

    IMessengerContacts &m_contacts;
    const qint32 m_count;
    qint32 m_next = 0;
    std::deque<SqlStatement> m_rows;
    std::exception_ptr m_failure;
};

} // namespace

void Tfrm_Main::exportmsncontact1Click()
{
    // The status is read afresh, from a new messenger object, for each state refused: a
    // messenger still signing in is caught in whichever state it has reached.
    for (const MISTATUS refused : NotSignedIn) {
        if (CoMessenger::Create()->get_MyStatus() == refused) {
            ShowInfo(QStringLiteral("Please logged on to MSN Messenger."));
            return;
        }
    }
    ImportMessengerContacts();
    RefreshContactList();
    lstContact->SetItemIndex(0);
    lstContactClick();
}

// One new row per messenger contact, in bulk transactions: a failure part-way keeps the
// rows read before it. Nothing already in the table is looked at.
void Tfrm_Main::ImportMessengerContacts()
{
    const std::unique_ptr<IMessenger> messenger = CoMessenger::Create();
    const std::unique_ptr<IMessengerContacts> contacts = messenger->get_MyContacts();
    PendingBuddies pending(*contacts);
    BulkTransaction transaction(DM_Main->connectionName());
    StoreInTurns(transaction, pending, [this](SqlStatement row) {
        SqlText = std::move(row);
        ExecQuery(DM_Main->qry_Pub, SqlText);
    });
}
