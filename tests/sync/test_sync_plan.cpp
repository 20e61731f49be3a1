// The plan of one contact from its three states, and the field merge beneath it.
#include "sync/SyncPlan.h"
#include "tests/sync/SyncTesting.h"

#include <gtest/gtest.h>

namespace {

using Send = ContactPlan::Send;
using Here = ContactPlan::Here;

// The fields both sides held at the last sync. Every side in the table starts from them, so a case
// differs from this base in at most one field.
const ContactValues Base = Fields({{"contactname", "Anna Berg"}, {"home1", "030 1"}, {"email1", "anna@example.org"}});

// Edited and OtherEdit change different fields, home1 and email1. A contact edited one way here
// and the other way on the server can therefore merge without a conflict.
enum class Side { None, Base, Edited, OtherEdit };

// A side's fields: none, as synced, with Home 1 changed, or with EMail 1 changed.
std::optional<ContactValues> fieldsOf(Side side)
{
    // The copy is taken for every side, but None returns before using it.
    ContactValues fields = Base;
    switch (side) {
    case Side::None:
        return std::nullopt;
    case Side::Base:
        break;
    case Side::Edited:
        fields.insert(QStringLiteral("home1"), QStringLiteral("030 2"));
        break;
    case Side::OtherEdit:
        fields.insert(QStringLiteral("email1"), QStringLiteral("anna@example.net"));
        break;
    }
    return fields;
}

// One row of the table: the three states a contact is in and the plan expected from them.
struct PlanCase {
    const char *name;
    Side here;
    bool synced;    // a base exists
    Side server;    // None: gone (or never there)
    Send send;
    Here hereAction;
    bool forget;
    const char *home1;  // what both sides hold afterwards; null when nothing is held
    const char *email1;
};

// Turns a table row into the states Decide reads.
ContactStates statesOf(const PlanCase &c)
{
    ContactStates states;
    states.here = fieldsOf(c.here);
    // A contact missing here counts as changed too. For example, DeletedHereUnchangedThere has
    // here None, hereChanged true, a base and the server Unchanged, and the expected plan is
    // Send::Delete with forget.
    states.hereChanged = c.here != Side::Base;
    if (c.synced)
        states.base = ViewCard(CardOf(Base));
    // None on the server means Gone whether or not a base exists.
    if (c.server == Side::None) {
        states.server = ServerNow::Gone;
    } else if (c.synced && c.server == Side::Base) {
        states.server = ServerNow::Unchanged;
    } else {
        states.server = ServerNow::Changed;
        states.serverCard = ViewCard(CardOf(*fieldsOf(c.server)));
    }
    return states;
}

// Each PlanCase runs once through DecidesFromTheThreeStates.
class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, DecidesFromTheThreeStates)
{
    const PlanCase &c = GetParam();
    const ContactPlan plan = Decide(statesOf(c));
    EXPECT_EQ(plan.send, c.send);
    EXPECT_EQ(plan.here, c.hereAction);
    EXPECT_EQ(plan.forget, c.forget);
    // The fields are checked only where a contact is left; the null cases expect forget and hold
    // nothing.
    if (c.home1) {
        EXPECT_EQ(plan.fields.value(QStringLiteral("home1")), QString::fromUtf8(c.home1));
        EXPECT_EQ(plan.fields.value(QStringLiteral("email1")), QString::fromUtf8(c.email1));
    }
    // No table case gives a conflict, since each pair of edits touches different fields or makes
    // the same change.
    EXPECT_TRUE(plan.conflicts.isEmpty());
}

// The last argument names each instance after PlanCase::name, so a failure reports, for example,
// NewHere.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTable,
    ::testing::Values(
        PlanCase{"NewHere", Side::Edited, false, Side::None, Send::Create, Here::Write, false, "030 2", "anna@example.org"},
        PlanCase{"NewOnServer", Side::None, false, Side::Edited, Send::Nothing, Here::Write, false, "030 2", "anna@example.org"},
        PlanCase{"ServerCardOfAContactHereAlike", Side::Base, false, Side::Base, Send::Nothing, Here::Write, false, "030 1", "anna@example.org"},
        PlanCase{"UnchangedOnBothSides", Side::Base, true, Side::Base, Send::Nothing, Here::Keep, false, "030 1", "anna@example.org"},
        PlanCase{"ChangedHere", Side::Edited, true, Side::Base, Send::Update, Here::Write, false, "030 2", "anna@example.org"},
        PlanCase{"ChangedOnServer", Side::Base, true, Side::Edited, Send::Nothing, Here::Write, false, "030 2", "anna@example.org"},
        PlanCase{"OtherFieldsChangedOnEachSide", Side::Edited, true, Side::OtherEdit, Send::Update, Here::Write, false, "030 2", "anna@example.net"},
        PlanCase{"TheSameChangeOnBothSides", Side::Edited, true, Side::Edited, Send::Nothing, Here::Write, false, "030 2", "anna@example.org"},
        PlanCase{"DeletedHereUnchangedThere", Side::None, true, Side::Base, Send::Delete, Here::Keep, true, nullptr, nullptr},
        PlanCase{"DeletedHereChangedThereComesBack", Side::None, true, Side::Edited, Send::Nothing, Here::Write, false, "030 2", "anna@example.org"},
        PlanCase{"DeletedOnBothSides", Side::None, true, Side::None, Send::Nothing, Here::Keep, true, nullptr, nullptr},
        PlanCase{"DeletedThereUnchangedHere", Side::Base, true, Side::None, Send::Nothing, Here::Delete, true, nullptr, nullptr},
        PlanCase{"DeletedThereChangedHereGoesBack", Side::Edited, true, Side::None, Send::Create, Here::Write, false, "030 2", "anna@example.org"}),
    [](const ::testing::TestParamInfo<PlanCase> &info) { return std::string(info.param.name); });

// Base holds home1 "030 1", here holds "030 here" and the server holds "030 phone". Both sides
// changed it differently, so our value stays, "Home 1" is the conflict, and the server's value is
// added as a line under the existing note.
TEST(PlanConflicts, AFieldChangedDifferentlyOnBothSidesKeepsOursAndNotesTheServersOnce)
{
    ContactStates states;
    states.base = ViewCard(CardOf(Base));
    states.here = Fields({{"contactname", "Anna Berg"}, {"home1", "030 here"}, {"email1", "anna@example.org"}, {"notes", "Met in May"}});
    states.hereChanged = true;
    states.server = ServerNow::Changed;
    states.serverCard = ViewCard(CardOf(Fields({{"contactname", "Anna Berg"}, {"home1", "030 phone"}, {"email1", "anna@example.org"}})));
    const ContactPlan plan = Decide(states);
    EXPECT_EQ(plan.send, Send::Update);
    EXPECT_EQ(plan.conflicts, QStringList{QStringLiteral("Home 1")});
    EXPECT_EQ(plan.fields.value(QStringLiteral("home1")), QStringLiteral("030 here"));
    EXPECT_EQ(NotesOf(plan.fields), QStringLiteral("Met in May\r\nHome 1 on the server: 030 phone"));

    // Merged again (the card changed once more while it was sent): the line is not doubled.
    states.here = plan.fields;
    EXPECT_EQ(NotesOf(Decide(states).fields), QStringLiteral("Met in May\r\nHome 1 on the server: 030 phone"));
}

// No base is set and hereChanged stays false. fax1 exists only here and email1 only on the server,
// and both are taken; home1 differs, so ours wins and the difference is a conflict.
TEST(PlanConflicts, TwoCopiesThatNeverMetTakeWhatOnlyOneHasAndKeepBothWhereTheyDiffer)
{
    ContactStates states;
    states.here = Fields({{"contactname", "Anna Berg"}, {"home1", "030 1"}, {"fax1", "030 9"}});
    states.server = ServerNow::Changed;
    states.serverCard = ViewCard(CardOf(Fields({{"contactname", "Anna Berg"}, {"home1", "+49 30 1"}, {"email1", "anna@example.org"}})));
    const ContactPlan plan = Decide(states);
    EXPECT_EQ(plan.send, Send::Update);
    EXPECT_EQ(plan.fields.value(QStringLiteral("fax1")), QStringLiteral("030 9"));
    EXPECT_EQ(plan.fields.value(QStringLiteral("email1")), QStringLiteral("anna@example.org"));
    EXPECT_EQ(plan.fields.value(QStringLiteral("home1")), QStringLiteral("030 1"));
    EXPECT_EQ(plan.conflicts, QStringList{QStringLiteral("Home 1")});
}

// Here home1 was emptied from the base's "030 1", while the server changed it to "030 2". The
// emptying does not count as a competing change, so "030 2" is taken.
TEST(PlanConflicts, AFieldEmptiedOnOneSideAndChangedOnTheOtherTakesTheChange)
{
    ContactStates states;
    states.base = ViewCard(CardOf(Base));
    states.here = Fields({{"contactname", "Anna Berg"}, {"email1", "anna@example.org"}});
    states.hereChanged = true;
    states.server = ServerNow::Changed;
    states.serverCard = ViewCard(CardOf(*fieldsOf(Side::Edited)));
    const ContactPlan plan = Decide(states);
    EXPECT_EQ(plan.fields.value(QStringLiteral("home1")), QStringLiteral("030 2"));
    EXPECT_TRUE(plan.conflicts.isEmpty());
}

// What the notes show of a card's properties without a field is not the contact's note.
TEST(PlanNotes, LinesShownForTheCardsOwnPropertiesNeverBecomeItsNote)
{
    // ORG has no field of its own, so the notes show it as an "Organisation:" line after the
    // card's NOTE.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\nORG:Acme Ltd\r\n"
                            "NOTE:Met in May\r\nEND:VCARD\r\n";
    const CardView view = ViewCard(card);
    ASSERT_EQ(NotesOf(view.row), QStringLiteral("Met in May\r\nOrganisation: Acme Ltd"));
    struct Edit {
        const char *notes;
        const char *note;
    };
    // Each entry pairs edited notes text with the note it must yield. The line standing for the
    // card's ORG is dropped wherever it sits: "Organisation: Acme Ltd\r\nCall on Monday" gives
    // "Call on Monday", and that line alone gives an empty note.
    const Edit edits[] = {
        {"Met in May\r\nOrganisation: Acme Ltd", "Met in May"},
        {"Met in June\r\nOrganisation: Acme Ltd", "Met in June"},
        {"Organisation: Acme Ltd", ""},
        {"Organisation: Acme Ltd\r\nCall on Monday", "Call on Monday"},
        {"Met in May", "Met in May"},
    };
    for (const Edit &edit : edits) {
        // A fresh copy of the viewed row for each entry, so one edit does not carry into the next.
        ContactValues row = view.row;
        row.insert(QStringLiteral("notes"), QString::fromUtf8(edit.notes));
        EXPECT_EQ(NotesOf(EditableOfRow(row, &view)), QString::fromUtf8(edit.note)) << edit.notes;
    }
}

} // namespace
