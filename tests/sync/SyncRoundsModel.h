#pragma once

#include "vcard/ContactCard.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// What the rounds of random changes expect to find after settling, kept from the changes
// alone. A contact is known by its name, which no change touches. Every value a side wrote
// stays expected until that side writes the field again, deletes the contact, or overwrites
// or deletes it where it saw the value; a sync's merge may keep it in the field or, where
// both sides changed the field, as a line of the notes.
class SyncRoundsModel {
public:
    enum class Side { Here, Server };

    // A value written to a field (for the notes, a line added to them); `copy` is the
    // contact as the side held it before.
    void Wrote(Side side, const QString &name, const QString &column, const QString &value, const ContactValues &copy);
    void Added(Side side, const QString &name, const ContactValues &fields);
    void Deleted(Side side, const QString &name, const ContactValues &copy);
    // A sync ran to its end: the other side has taken every value written so far.
    void Confirm();

    // What is wrong with the two sides after settling, each contact by name; empty when all
    // is as expected.
    QStringList Faults(const QMap<QString, ContactValues> &here, const QMap<QString, ContactValues> &server) const;

private:
    struct Written {
        QString name;
        QString column;
        QString value;
        Side side;
        bool confirmed = false;
    };
    void supersede(Side side, const QString &name, const QString &column, const ContactValues &copy);
    QStringList faultsOf(const QString &name, const ContactValues *here, const ContactValues *server) const;

    QList<Written> m_live;
    QSet<QString> m_names;
    // Deleted, and must stay so unless a value written since brings it back.
    QSet<QString> m_gone;
    // Deleted where a partly synced value of the other side was seen: it may come back.
    QSet<QString> m_mayReturn;
};

// Whether the contact holds the value: in its field or within its notes.
bool HoldsValue(const ContactValues &copy, const QString &column, const QString &value);
