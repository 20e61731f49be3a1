// Contacts > Find Duplicates...: the groups of contacts that look like one person, merged or
// set aside in the Duplicates window; the list follows what it changed.
#include "ui/main/Uni_Main.h"

#include "desktop/MessageBoxes.h"
#include "skin/FormSkin.h"
#include "store/Uni_DM.h"
#include "sync/DuplicateGroups.h"
#include "ui/ScopedForm.h"
#include "ui/ShowModal.h"
#include "ui/WaitCursor.h"
#include "ui/dupes/Uni_Duplicates.h"
#include "ui/main/CodeListBox.h"

#include <QProgressDialog>

namespace {

// The search reads every contact: a box with Cancel shows when it takes more than a moment.
constexpr int ProgressAfterMilliseconds = 700;

} // namespace

void Tfrm_Main::FindDuplicates1Click()
{
    std::vector<DuplicateGroup> groups;
    if (!FindDuplicateGroupsShowingProgress(groups))
        return;
    if (groups.empty()) {
        ShowInfo(QStringLiteral("No duplicates were found."));
        return;
    }
    const QString shown = DisplayedContactKey();
    const ScopedForm<Tfrm_Duplicates> window(frm_Duplicates);
    window->SetStayOnTop(StayOnTop());
    window->SetGroups(std::move(groups));
    ShowModal(window.get());
    if (!window->Changed())
        return;
    const QString merged = window->MergedKey();
    RefreshContactList();
    SelectAndShow(lstContact->IndexOfCode(merged.isEmpty() ? shown : merged));
}

// False when the person cancelled the search.
bool Tfrm_Main::FindDuplicateGroupsShowingProgress(std::vector<DuplicateGroup> &groups)
{
    const WaitCursor wait;
    QProgressDialog progress(QStringLiteral("Looking for duplicates..."), QStringLiteral("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("frm_DuplicatesProgress"));
    progress.setWindowTitle(QStringLiteral("Find Duplicates"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressAfterMilliseconds);
    progress.setAutoReset(false);
    AddFormSkin(&progress);
    bool cancelled = false;
    groups = FindDuplicateGroups(DM_Main->connectionName(), [&](qint64 read, qint64 total) {
        progress.setMaximum(int(std::min<qint64>(total, INT_MAX)));
        progress.setValue(int(std::min<qint64>(read, INT_MAX)));
        cancelled = progress.wasCanceled();
        return !cancelled;
    });
    return !cancelled;
}
