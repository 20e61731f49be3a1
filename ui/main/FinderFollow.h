#pragma once

#include "store/ListShape.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class ContactFinder;
class ContactList;

// Has the find index follow the one row a command of the main window stores or deletes, as
// the list follows it: only where the index was in step with the file before the command
// and nothing but the command's one statement changed the file since. Otherwise the index
// is read again whole.
class FinderFollow {
public:
    // Made before the command writes: reads how far the file has changed, then whether the
    // index is in step. finder may be nullptr: Find was not opened yet. Throws DatabaseError.
    FinderFollow(ContactFinder *finder, QString connectionName);

    // After the list followed the command (or read the table again). Throws DatabaseError.
    void RowStored(const ContactList &list, const QString &key);
    void RowDeleted(const ContactList &list, const QString &key);

private:
    bool CanFollow(const ContactList &list, bool &tiesByKey) const;
    void Follow(const ContactList &list, const std::function<void(bool tiesByKey)> &change);

    ContactFinder *m_finder;
    QString m_connectionName;
    FileChanges m_before;
    bool m_inStep = false;
};
