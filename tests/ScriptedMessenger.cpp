/*
 * Gives an in-process messenger whose objects all read from and report to one MessengerScript.
 * Create returns a ScriptedMessenger, get_MyContacts returns a contact list, and Item returns one
 * contact by index. Each call first passes its name to Record, which appends it to calls, sleeps
 * callMilliseconds, and throws the scripted error when the name equals failAt. Every object is a
 * ScriptedObject that holds the script by reference and counts itself in alive until it is
 * destroyed.
 */
#include "tests/ScriptedMessenger.h"

#include <QThread>

namespace {

// Counts itself among the script's live objects for as long as it exists.
class ScriptedObject {
public:
    explicit ScriptedObject(MessengerScript &script)
        : m_script(script)
    {
        ++m_script.alive;
    }
    ScriptedObject(const ScriptedObject &) = delete;
    ScriptedObject &operator=(const ScriptedObject &) = delete;
    // alive falls back to 0 only once every messenger, list and contact object has been released.
    ~ScriptedObject() { --m_script.alive; }

protected:
    MessengerScript &m_script;
};

class ScriptedMessengerContact : public IMessengerContact, ScriptedObject {
public:
    ScriptedMessengerContact(MessengerScript &script, qint32 index)
        : ScriptedObject(script)
        , m_index(index)
    {
    }
    QString get_FriendlyName() override { return Read(QStringLiteral("get_FriendlyName")).friendlyName; }
    QString get_SigninName() override { return Read(QStringLiteral("get_SigninName")).signinName; }
    QString get_PhoneNumber(MPHONE_TYPE type) override
    {
        // The type goes into the call name as its number, and Record runs before the switch, so a
        // scripted failure throws before any number is read.
        const ScriptedContact &contact = Read(QStringLiteral("get_PhoneNumber(%1)").arg(type));
        switch (type) {
        case MPHONE_TYPE_HOME:
            return contact.home;
        case MPHONE_TYPE_WORK:
            return contact.work;
        case MPHONE_TYPE_MOBILE:
            return contact.mobile;
        }
        // Any type other than the three listed is still recorded and gives an empty string.
        return QString();
    }

private:
    const ScriptedContact &Read(const QString &operation)
    {
        // For index 2 this records "[2].get_FriendlyName". The contact is read from the script at
        // call time, so changes made to contacts after Item show up here.
        m_script.Record(QStringLiteral("[%1].%2").arg(m_index).arg(operation));
        return m_script.contacts.at(m_index);
    }

    qint32 m_index;
};

class ScriptedMessengerContacts : public IMessengerContacts, ScriptedObject {
public:
    using ScriptedObject::ScriptedObject;
    qint32 get_Count() override
    {
        m_script.Record(QStringLiteral("get_Count"));
        return qint32(m_script.contacts.size());
    }
    std::unique_ptr<IMessengerContact> Item(qint32 index) override
    {
        m_script.Record(QStringLiteral("Item(%1)").arg(index));
        // The index is checked only after it is recorded, so a bad index still appears in calls;
        // valid indexes are 0 to size − 1.
        if (index < 0 || index >= m_script.contacts.size())
            throw MessengerError(MessengerError::Failed, QStringLiteral("No contact at index %1").arg(index));
        return std::make_unique<ScriptedMessengerContact>(m_script, index);
    }
};

class ScriptedMessenger : public IMessenger, ScriptedObject {
public:
    using ScriptedObject::ScriptedObject;
    MISTATUS get_MyStatus() override
    {
        m_script.Record(QStringLiteral("get_MyStatus"));
        return m_script.status;
    }
    std::unique_ptr<IMessengerContacts> get_MyContacts() override
    {
        m_script.Record(QStringLiteral("get_MyContacts"));
        // Each call makes a new object, and each one adds to alive.
        return std::make_unique<ScriptedMessengerContacts>(m_script);
    }
};

} // namespace

std::unique_ptr<IMessenger> MessengerScript::Create()
{
    Record(QStringLiteral("Create"));
    return std::make_unique<ScriptedMessenger>(*this);
}

void MessengerScript::Record(const QString &call)
{
    calls << call;
    // The sleep comes before the failure check, so the failing call takes its time too.
    QThread::msleep(static_cast<unsigned long>(callMilliseconds));
    if (call == failAt) {
        // failAt is cleared before the throw, so only the first matching call fails; with failAt
        // "get_Count", the first get_Count throws and the second returns the size.
        failAt.clear();
        throw MessengerError(failCode, failText);
    }
}
