#pragma once

#include "sync/DuplicateFinder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A group of contacts found to be likely one person.
struct DuplicateGroup {
    QStringList keys;  // in the table's order
    QStringList names;
    unsigned reasons = 0; // DuplicateReason
    // Joined by a telephone number alone: people who share an office's number look alike,
    // so such a group is only ever merged when the person says so.
    bool NumberOnly() const { return reasons == SameNumber; }
    // "same e-mail address, same telephone number"
    QString Why() const;
};

// The groups among every contact of contacts.dat, left out those the person set aside as
// not duplicates. The rows are read a piece at a time, so other programs may write between
// two pieces. `progress` is told how many rows were read of how many; when it returns
// false the search stops and no group is given. Throws DatabaseError.
std::vector<DuplicateGroup> FindDuplicateGroups(const QString &connectionName,
                                                const std::function<bool(qint64, qint64)> &progress = {});
