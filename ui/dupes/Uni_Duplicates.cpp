/*
 * Runs the Duplicates dialog. m_groups feeds the list, and choosing a group reads its contacts
 * afresh from the store into m_shown and m_shownKeys, fills the table with one column per contact
 * and one row per field, and resets m_choices. Clicks in the table change m_choices and re-mark
 * the table. Merge hands the shown keys and choices to MergeContacts, drops the group and pushes a
 * Merged record. Undo Merge pops the last record, reverses it and puts its group back. fillGroups
 * rebuilds the list and the buttons after each change.
 */
#include "ui/dupes/Uni_Duplicates.h"

#include "controls/Controls.h"
#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "skin/FormSkin.h"
#include "store/NotDuplicates.h"
#include "store/StaticQuery.h"
#include "store/Uni_DM.h"
#include "sync/SyncRows.h"
#include "ui/ContactForm.h"
#include "ui/FormBuilder.h"
#include "ui/ShowModal.h"
#include "vcard/CardColumns.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QTableWidget>

using namespace FormBuilder;

// Starts as nullptr; nothing in this file sets it.
Tfrm_Duplicates *frm_Duplicates = nullptr;

namespace {

constexpr int ClientWidth = 600;
constexpr int ClientHeight = 420;
// Stays in lblMessage until a merge, an undo or Not Duplicates replaces it; it is never put back.
const QString Hint = QStringLiteral("Click a value to keep it; every other value is kept too.");

// The label a field's row shows: the printed one, the two faxes told apart.
QString rowLabel(int field)
{
    const ContactField &shown = ContactFields[field];
    QString label = QString::fromLatin1(shown.printLabel).remove(u':');
    // A printed label such as "Fax:" becomes "Fax 1" or "Fax 2", the colon removed.
    if (&shown == &Fax1Field || &shown == &Fax2Field)
        label += &shown == &Fax1Field ? QStringLiteral(" 1") : QStringLiteral(" 2");
    return label;
}

// A group's line: its contacts' names and why they were grouped.
QString groupLine(const DuplicateGroup &group)
{
    QStringList names;
    for (const QString &name : group.names)
        names << (name.trimmed().isEmpty() ? QStringLiteral("(no name)") : name.simplified());
    return QStringLiteral("%1 (%2)").arg(names.join(QStringLiteral(" / ")), group.Why());
}

TBitBtn *addButton(QWidget *form, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new TBitBtn(caption, form);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

FieldTexts storedFields(StaticQuery &query, const QString &key, bool *found)
{
    const ContactValues row = SyncRows::Read(query, key);
    *found = !row.isEmpty();
    FieldTexts fields;
    for (int field = 0; field < CardColumns::FieldCount; ++field)
        fields[size_t(field)] = row.value(CardColumns::Column(field));
    return fields;
}

// The contact whose value the field keeps: the one chosen, else the first one with a value,
// as the merge fills an empty field from the others.
int keptValue(const std::vector<FieldTexts> &contacts, int field, int choice)
{
    // A negative choice means nothing was picked for the field.
    if (choice >= 0)
        return choice;
    // Values are trimmed before the check. With the values "", " " and "555", the third contact
    // (index 2) is kept; when all are empty, index 0 is kept.
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (!contacts[i][size_t(field)].trimmed().isEmpty())
            return int(i);
    }
    return 0;
}

bool differ(const std::vector<FieldTexts> &contacts, int field)
{
    // Values are compared exactly, so "a" and "a " differ. An empty list differs in nothing, and
    // front is then never reached.
    for (const FieldTexts &contact : contacts) {
        if (contact[size_t(field)] != contacts.front()[size_t(field)])
            return true;
    }
    return false;
}

} // namespace

Tfrm_Duplicates::Tfrm_Duplicates(QWidget *parent)
    : QDialog(parent, Qt::Dialog | FixedBorderHints)
{
    setObjectName(QStringLiteral("frm_Duplicates"));
    setWindowTitle(QStringLiteral("Duplicates"));
    setFixedSize(ClientWidth, ClientHeight);
    createLists();
    createButtons();
    AddFormSkin(this);
    CentreOnDesktop(this);
}

void Tfrm_Duplicates::createLists()
{
    lstGroups = new QListWidget(this);
    lstGroups->setObjectName(QStringLiteral("lstGroups"));
    lstGroups->setGeometry(8, 24, 230, 330);
    // The buddy lets Alt+G move the focus to the list.
    AddLabel(this, QStringLiteral("&Groups found:"), QPoint(8, 8))->setBuddy(lstGroups);
    connect(lstGroups, &QListWidget::currentRowChanged, this, Guarded(this, &Tfrm_Duplicates::lstGroupsClick));
    // One row per contact field; the columns are set for each group as it is shown.
    tblContacts = new QTableWidget(CardColumns::FieldCount, 0, this);
    tblContacts->setObjectName(QStringLiteral("tblContacts"));
    tblContacts->setGeometry(246, 24, 346, 330);
    // The table cannot be edited, so a click only picks a value.
    tblContacts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblContacts->setSelectionMode(QAbstractItemView::SingleSelection);
    tblContacts->verticalHeader()->setDefaultSectionSize(21);
    for (int field = 0; field < CardColumns::FieldCount; ++field)
        tblContacts->setVerticalHeaderItem(field, new QTableWidgetItem(rowLabel(field)));
    AddLabel(this, QStringLiteral("C&ontacts of the group:"), QPoint(246, 8))->setBuddy(tblContacts);
    connect(tblContacts, &QTableWidget::cellClicked, this, Guarded(this, &Tfrm_Duplicates::tblContactsClick));
    lblMessage = new QLabel(Hint, this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    // Plain text keeps any message from being read as markup.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setGeometry(8, 360, 584, 20);
}

void Tfrm_Duplicates::createButtons()
{
    btnMerge = addButton(this, "btnMerge", QStringLiteral("&Merge"), QRect(8, 388, 75, 25));
    btnNotDuplicates = addButton(this, "btnNotDuplicates", QStringLiteral("&Not Duplicates"), QRect(90, 388, 100, 25));
    btnUndoMerge = addButton(this, "btnUndoMerge", QStringLiteral("&Undo Merge"), QRect(197, 388, 90, 25));
    btnClose = addButton(this, "btnClose", QStringLiteral("Close"), QRect(517, 388, 75, 25));
    // Nothing has been merged yet; fillGroups keeps this button in step with m_merged from here
    // on.
    btnUndoMerge->setEnabled(false);
    connect(btnMerge, &QPushButton::clicked, this, Guarded(this, &Tfrm_Duplicates::btnMergeClick));
    connect(btnNotDuplicates, &QPushButton::clicked, this, Guarded(this, &Tfrm_Duplicates::btnNotDuplicatesClick));
    connect(btnUndoMerge, &QPushButton::clicked, this, Guarded(this, &Tfrm_Duplicates::btnUndoMergeClick));
    connect(btnClose, &QPushButton::clicked, this, Guarded(this, &Tfrm_Duplicates::btnCloseClick));
    auto *undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    // Ctrl+Z calls the same handler as the button, which returns at once when no merge is held.
    connect(undo, &QShortcut::activated, this, Guarded(this, &Tfrm_Duplicates::btnUndoMergeClick));
}

void Tfrm_Duplicates::SetStayOnTop(bool stayOnTop)
{
    // Qt hides a shown window when its flags change, so this belongs before the dialog is shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
}

void Tfrm_Duplicates::SetGroups(std::vector<DuplicateGroup> groups)
{
    m_groups = std::move(groups);
    // Selecting row 0 raises currentRowChanged, and that shows the first group's contacts.
    fillGroups(0);
}

QString Tfrm_Duplicates::MergedKey() const
{
    // Undo pops the last record, so the merge before it becomes the one reported.
    return m_merged.empty() ? QString() : m_merged.back().record.kept;
}

void Tfrm_Duplicates::reject()
{
    // Escape and the close box end the dialog the same way Close does.
    RunGuarded([this] { btnCloseClick(); });
}

void Tfrm_Duplicates::fillGroups(int select)
{
    lstGroups->clear();
    for (const DuplicateGroup &group : m_groups) {
        lstGroups->addItem(groupLine(group));
        // The list is only 230 pixels wide, so the tooltip carries the whole line.
        lstGroups->item(lstGroups->count() - 1)->setToolTip(groupLine(group));
    }
    const bool any = !m_groups.empty();
    btnMerge->setEnabled(any);
    btnNotDuplicates->setEnabled(any);
    btnUndoMerge->setEnabled(!m_merged.empty());
    // The selection is clamped to the last row. With three groups, removing the one at place 2
    // selects row 1. The change of row shows that group's contacts.
    lstGroups->setCurrentRow(any ? std::min(select, int(m_groups.size()) - 1) : -1);
    // With no groups, no row change shows anything, so the table is emptied here.
    if (!any)
        showContacts({});
}

int Tfrm_Duplicates::currentGroup() const
{
    const int row = lstGroups->currentRow();
    // A row outside m_groups counts as no selection.
    return row >= 0 && row < int(m_groups.size()) ? row : -1;
}

void Tfrm_Duplicates::lstGroupsClick()
{
    const int group = currentGroup();
    showContacts(group < 0 ? DuplicateGroup() : m_groups[size_t(group)]);
}

// The contacts as stored now; one deleted meanwhile is not shown.
void Tfrm_Duplicates::showContacts(const DuplicateGroup &group)
{
    StaticQuery query(DM_Main->connectionName());
    m_shown.clear();
    m_shownKeys.clear();
    // Choices are reset, so a value picked in one group does not carry over to the next.
    m_choices = FirstValues();
    QStringList headers;
    for (qsizetype i = 0; i < group.keys.size(); ++i) {
        bool found = false;
        const FieldTexts fields = storedFields(query, group.keys.at(i), &found);
        if (!found)
            continue;
        m_shown.push_back(fields);
        m_shownKeys << group.keys.at(i);
        // The header keeps the contact's place in the group: if the second contact was deleted,
        // the headers read "Contact 1" and "Contact 3".
        headers << QStringLiteral("Contact %1").arg(i + 1);
    }
    tblContacts->setColumnCount(int(m_shown.size()));
    tblContacts->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < int(m_shown.size()); ++column) {
        for (int field = 0; field < CardColumns::FieldCount; ++field) {
            const QString value = m_shown[size_t(column)][size_t(field)];
            // A CRLF is shown as " / " in the one-line cell; the tooltip keeps the value as
            // stored.
            tblContacts->setItem(field, column, new QTableWidgetItem(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))));
            tblContacts->item(field, column)->setToolTip(value);
        }
    }
    markChoices();
}

// Each field whose values differ is marked in bold, and the value it keeps is ticked.
void Tfrm_Duplicates::markChoices()
{
    for (int field = 0; field < CardColumns::FieldCount; ++field) {
        // Bold is set or cleared on every row, so a mark left by an earlier group does not stay.
        const bool marked = !m_shown.empty() && differ(m_shown, field);
        QFont font = tblContacts->font();
        font.setBold(marked);
        tblContacts->verticalHeaderItem(field)->setFont(font);
        const int kept = keptValue(m_shown, field, m_choices[size_t(field)]);
        for (int column = 0; column < tblContacts->columnCount(); ++column) {
            QTableWidgetItem *item = tblContacts->item(field, column);
            item->setFont(font);
            // Only non-empty cells of a differing field other than notes get a tick box. Clearing
            // the check state removes the box from every other cell.
            if (marked && field != CardColumns::At(NotesField) && !item->text().trimmed().isEmpty())
                item->setCheckState(column == kept ? Qt::Checked : Qt::Unchecked);
            else
                item->setData(Qt::CheckStateRole, QVariant());
        }
    }
}

// The notes of all are joined whatever is chosen; any other field keeps the value clicked.
// An empty value keeps nothing: the field takes another's value all the same.
void Tfrm_Duplicates::tblContactsClick()
{
    const int field = tblContacts->currentRow();
    const int column = tblContacts->currentColumn();
    // Nothing is picked for no cell, the notes row, a field whose values all match, or an empty
    // value.
    if (field < 0 || column < 0 || field == CardColumns::At(NotesField) || !differ(m_shown, field)
        || m_shown[size_t(column)][size_t(field)].trimmed().isEmpty())
        return;
    m_choices[size_t(field)] = column;
    markChoices();
}

// A group joined by a telephone number alone may be colleagues at one switchboard.
bool Tfrm_Duplicates::askBeforeMerging(const DuplicateGroup &group)
{
    // A group joined by anything else merges without asking.
    return !group.NumberOnly()
        || AskQuestion(QStringLiteral("These contacts share only a telephone number, as people at one office do. "
                                      "Merge them all the same?"))
        == IDYES;
}

// Merges what is stored now: a contact deleted since the group was shown is said and left out.
void Tfrm_Duplicates::btnMergeClick()
{
    const int place = currentGroup();
    if (place < 0 || !askBeforeMerging(m_groups[size_t(place)]))
        return;
    const DuplicateGroup group = m_groups[size_t(place)];
    // The merge uses the contacts as shown, and the column indices in m_choices refer to that
    // order.
    MergeOutcome outcome = MergeContacts(DM_Main->connectionName(), m_shownKeys, m_choices);
    QStringList vanished = outcome.vanished;
    for (const QString &key : group.keys) {
        // A key that was never shown was already gone when the group was chosen.
        if (!m_shownKeys.contains(key))
            vanished << key;
    }
    sayVanished(vanished, group);
    if (!outcome.leftOut.isEmpty())
        ShowInfo(outcome.leftOut.join(u' '));
    // The group leaves the list whether or not the merge happened.
    m_groups.erase(m_groups.begin() + place);
    if (outcome.merged) {
        m_changed = true;
        // The group and its place are kept so that Undo Merge can put it back where it was.
        m_merged.push_back({std::move(outcome.record), group, place});
        lblMessage->setText(QStringLiteral("Merged %1 contacts. Undo Merge puts them back.").arg(m_merged.back().record.contacts.size()));
    }
    // This selects whichever group has moved up into the same place.
    fillGroups(place);
}

void Tfrm_Duplicates::sayVanished(const QStringList &keys, const DuplicateGroup &group)
{
    QStringList names;
    for (const QString &key : keys)
        names << group.names.value(group.keys.indexOf(key)).simplified();
    if (names.size() == 1)
        ShowInfo(QStringLiteral("%1 was deleted meanwhile and is left out.").arg(names.first()));
    else if (!names.isEmpty())
        ShowInfo(QStringLiteral("%1 were deleted meanwhile and are left out.").arg(names.join(QStringLiteral(", "))));
}

void Tfrm_Duplicates::btnNotDuplicatesClick()
{
    const int place = currentGroup();
    if (place < 0)
        return;
    // Remembered by its keys, the group is set aside for good. It is not recorded in m_merged, so
    // Undo Merge does not bring it back.
    NotDuplicates(DM_Main->connectionName()).Remember(m_groups[size_t(place)].keys);
    m_groups.erase(m_groups.begin() + place);
    lblMessage->setText(QStringLiteral("This group will not be offered again."));
    fillGroups(place);
}

// The last merge undone: its contacts come back, and its group to where it was.
void Tfrm_Duplicates::btnUndoMergeClick()
{
    if (m_merged.empty())
        return;
    // last refers into m_merged, so it is read in full before pop_back.
    const Merged &last = m_merged.back();
    UndoMerge(DM_Main->connectionName(), last.record);
    // The place is clamped to the list as it is now: a group merged at place 4 goes back at place
    // 2 when only two groups remain.
    const int place = std::min(last.place, int(m_groups.size()));
    m_groups.insert(m_groups.begin() + place, last.group);
    m_merged.pop_back();
    lblMessage->setText(QStringLiteral("The merged contacts are back as they were."));
    fillGroups(place);
}

void Tfrm_Duplicates::btnCloseClick()
{
    // Close, Escape and the close box all end the dialog with mrOk.
    done(mrOk);
}
