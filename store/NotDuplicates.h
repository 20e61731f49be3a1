#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The groups of contacts the person said are not duplicates, kept in a table of their own,
// not_duplicates, made when first needed: the table contacts keeps its shape for every
// other program that reads the file, and the keys, which a sync never changes, hold the
// answer across restarts and syncs. Throws DatabaseError.
class NotDuplicates {
public:
    // Reads every group set aside so far.
    explicit NotDuplicates(const QString &connectionName);

    // Whether one group set aside holds all of these contacts.
    bool SetAside(const QStringList &keys) const;
    // Remembers the contacts as one group that is never offered again.
    void Remember(const QStringList &keys);

private:
    QString m_connectionName;
    QHash<QString, QList<qint64>> m_groupsOf; // a contact key to the groups that hold it
};
