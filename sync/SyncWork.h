#pragma once

#include "sync/SyncPlan.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// One contact in a sync: its three states, its plan, and the server's copy it ends with.
struct SyncWork {
    QString key;            // empty for a card new from the server until it is stored
    QUrl href;
    QString etag;           // the server's version writes are made against
    ContactStates states;
    QByteArray baseCopy;    // the server's copy at the last sync
    QByteArray serverCopy;  // the server's copy now, when it changed
    QByteArray rowFingerprint; // the row as it was read; empty when there was none
    ContactPlan plan;
    bool done = false;      // its server side is done: what applies here may be written
    bool written = false;   // a card was put: the server's copy is asked for again
    QByteArray finalCopy;   // the server's copy when the sync is over
    QString finalEtag;
};
