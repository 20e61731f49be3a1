#pragma once

#include "sync/ContactMerge.h"
#include "sync/DuplicateGroups.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QTableWidget;
class TBitBtn;

// "Duplicates": the groups of contacts that look like one person on the left, the chosen
// group's contacts side by side on the right, field by field, the fields that differ marked
// and the value each keeps ticked (a click on another value ticks that one). Merge makes one
// contact of the group, Not Duplicates sets the group aside for good, Undo Merge (Ctrl+Z)
// puts the last merged contacts back. Close ends it with Close (1).
class Tfrm_Duplicates : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Duplicates(QWidget *parent = nullptr);

    void SetStayOnTop(bool stayOnTop);
    void SetGroups(std::vector<DuplicateGroup> groups);
    // The contact the last merge still in force made; empty when none.
    QString MergedKey() const;
    // Whether the contacts changed while the window was open.
    bool Changed() const { return m_changed; }

    void reject() override;

private:
    struct Merged {
        MergeRecord record;
        DuplicateGroup group;
        int place; // in the list of groups
    };

    void createLists();
    void createButtons();
    void fillGroups(int select);
    void lstGroupsClick();
    void tblContactsClick();
    void btnMergeClick();
    void btnNotDuplicatesClick();
    void btnUndoMergeClick();
    void btnCloseClick();
    void showContacts(const DuplicateGroup &group);
    void markChoices();
    void sayVanished(const QStringList &keys, const DuplicateGroup &group);
    bool askBeforeMerging(const DuplicateGroup &group);
    int currentGroup() const;

    QListWidget *lstGroups = nullptr;
    QTableWidget *tblContacts = nullptr;
    QLabel *lblMessage = nullptr;
    TBitBtn *btnMerge = nullptr;
    TBitBtn *btnNotDuplicates = nullptr;
    TBitBtn *btnUndoMerge = nullptr;
    TBitBtn *btnClose = nullptr;

    std::vector<DuplicateGroup> m_groups;
    std::vector<Merged> m_merged;
    // The chosen group's contacts as stored when it was chosen, and their keys.
    std::vector<FieldTexts> m_shown;
    QStringList m_shownKeys;
    FieldChoices m_choices = FirstValues();
    bool m_changed = false;
};

// The window while its command shows it; nullptr otherwise.
extern Tfrm_Duplicates *frm_Duplicates;
