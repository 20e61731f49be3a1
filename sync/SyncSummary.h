#pragma once

#include <QString>
#include <QStringList>

// What one sync did, told in the words the person is shown at its end.
struct SyncSummary {
    int sent = 0;       // cards created or changed on the server
    int received = 0;   // contacts added or changed here from the server
    int deleted = 0;    // contacts deleted here and cards deleted on the server
    int conflicts = 0;  // contacts changed on both sides, both versions kept
    int unreadable = 0; // cards on the server that could not be read, left out
    int outside = 0;    // entries the server named outside the address book, left out
    int doubled = 0;    // cards on the server with the UID of another card, left out
    QStringList problems; // a sentence for each contact left for the next sync
    bool declined = false; // the person kept the contacts of a server that lists none, or the cards of contacts gone here
    int keptOnServer = 0;  // declined: the contacts gone here whose cards were kept

    QString Text() const;
};
