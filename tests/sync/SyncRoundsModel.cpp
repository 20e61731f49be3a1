/*
 * Records each round's changes and then judges the settled result against them. Wrote, Added and
 * Deleted keep a list of values still expected, the names ever added, and the deleted names.
 * Confirm marks every listed value as taken by the other side, so it belongs after each sync that
 * ran to its end. Faults goes over every name either side holds or the model knows and asks
 * faultsOf what is wrong with that contact.
 */
#include "tests/sync/SyncRoundsModel.h"

#include "store/ContactTable.h"
#include "sync/SyncPlan.h"

#include <algorithm>

namespace {

const QString Notes = QLatin1String(NotesField.column);

const char *sideName(SyncRoundsModel::Side side)
{
    return side == SyncRoundsModel::Side::Here ? "here" : "on the server";
}

} // namespace

// The notes match by substring, so a value merged into the notes as one of several lines still
// counts.
bool HoldsValue(const ContactValues &copy, const QString &column, const QString &value)
{
    return copy.value(column) == value || copy.value(Notes).contains(value);
}

// A side's new value of a field replaces its own earlier one and the one it saw there.
void SyncRoundsModel::supersede(Side side, const QString &name, const QString &column, const ContactValues &copy)
{
    // For example, if the server wrote "030 9" to home1 and the local copy already showed "030 9"
    // there, a local write to home1 drops the server's entry.
    m_live.removeIf([&](const Written &written) {
        return written.name == name && written.column == column
            && (written.side == side || copy.value(column) == written.value);
    });
}

void SyncRoundsModel::Wrote(Side side, const QString &name, const QString &column, const QString &value, const ContactValues &copy)
{
    // A line added to the notes keeps what they held.
    if (column != Notes)
        supersede(side, name, column, copy);
    // An empty value empties the field, so nothing stays expected from this write.
    if (!value.isEmpty())
        m_live.append({name, column, value, side});
    // A change on one side keeps a contact deleted on the other.
    m_gone.remove(name);
    m_mayReturn.remove(name);
}

void SyncRoundsModel::Added(Side side, const QString &name, const ContactValues &fields)
{
    m_names.insert(name);
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        // The key column and empty fields are never expected values.
        if (field.key() != QLatin1String(KeyColumn) && !field.value().isEmpty())
            m_live.append({name, field.key(), field.value(), side});
    }
}

// What the side saw of the other's values goes with the contact; a value the other side wrote
// and the side never saw brings the contact back.
void SyncRoundsModel::Deleted(Side side, const QString &name, const ContactValues &copy)
{
    bool sawUnconfirmed = false;
    m_live.removeIf([&](const Written &written) {
        if (written.name != name)
            return false;
        const bool seen = written.side == side || HoldsValue(copy, written.column, written.value);
        // An unconfirmed value from the other side that this side already saw means the sync was
        // only partway through.
        sawUnconfirmed = sawUnconfirmed || (seen && written.side != side && !written.confirmed);
        return seen;
    });
    m_gone.insert(name);
    if (sawUnconfirmed)
        m_mayReturn.insert(name);
}

void SyncRoundsModel::Confirm()
{
    for (Written &written : m_live)
        written.confirmed = true;
}

QStringList SyncRoundsModel::Faults(const QMap<QString, ContactValues> &here, const QMap<QString, ContactValues> &server) const
{
    QStringList faults;
    QSet<QString> names = m_names;
    // Names no Added call gave still get checked, so a contact the sync invented is reported.
    for (const QString &name : here.keys() + server.keys())
        names.insert(name);
    for (const QString &name : names) {
        const auto atHere = here.find(name);
        const auto atServer = server.find(name);
        faults << faultsOf(name, atHere == here.end() ? nullptr : &*atHere, atServer == server.end() ? nullptr : &*atServer);
    }
    return faults;
}

QStringList SyncRoundsModel::faultsOf(const QString &name, const ContactValues *here, const ContactValues *server) const
{
    QStringList faults;
    // The contact is still expected wherever any listed value names it.
    const bool expected = std::any_of(m_live.begin(), m_live.end(), [&](const Written &w) { return w.name == name; });
    if (!m_names.contains(name))
        faults << name + QStringLiteral(": made up by the sync");
    if (bool(here) != bool(server))
        return faults << name + (here ? QStringLiteral(": here only") : QStringLiteral(": on the server only"));
    if (!here) {
        // Missing on both sides is a fault unless it was deleted and no value written since wants
        // it back.
        if (expected || !m_gone.contains(name))
            faults << name + QStringLiteral(": lost on both sides");
        return faults;
    }
    if (!expected && m_gone.contains(name) && !m_mayReturn.contains(name))
        faults << name + QStringLiteral(": deleted, yet still there");
    if (!SameFields(*here, *server))
        faults << name + QStringLiteral(": the two sides differ");
    for (const Written &written : m_live) {
        // Only the local copy is searched here; the SameFields check above covers the server's
        // copy.
        if (written.name == name && !HoldsValue(*here, written.column, written.value))
            faults << QStringLiteral("%1: %2 written %3 lost").arg(name, written.value, QLatin1String(sideName(written.side)));
    }
    return faults;
}
