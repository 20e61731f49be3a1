#include "ui/find/Uni_FindContact.h"

#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "skin/FormSkin.h"
#include "store/ContactFinder.h"
#include "store/ContactSearch.h"
#include "store/Uni_DM.h"
#include "ui/ContactForm.h"
#include "ui/FormBuilder.h"
#include "ui/ShowModal.h"
#include "ui/find/FoundContacts.h"
#include "ui/main/UniformRowsView.h"
#include "vcard/ImportSummary.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

using namespace FormBuilder;

Tfrm_FindContact *frm_FindContact = nullptr;

namespace {
constexpr int ClientWidth = 420;
constexpr int ClientHeight = 320;
// How often an open dialog asks whether the file changed: a question to the engine's
// header, well below a millisecond.
constexpr int FollowMilliseconds = 100;

bool IsMoveKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}
} // namespace

Tfrm_FindContact::Tfrm_FindContact(ContactFinder &finder, bool byName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | FixedBorderHints)
    , m_finder(finder)
    , m_byName(byName)
{
    setObjectName(QStringLiteral("frm_FindContact"));
    setWindowTitle(QStringLiteral("Find Contact"));
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    AddFormSkin(this);
    edtFind->setFocus();
    CentreOnDesktop(this);
    m_rest.setSingleShot(true);
    connect(&m_rest, &QTimer::timeout, this, Guarded(this, &Tfrm_FindContact::FindTheRest));
    connect(&m_follow, &QTimer::timeout, this, Guarded(this, &Tfrm_FindContact::FollowFile));
    m_follow.start(FollowMilliseconds);
    RunGuarded([this] { FollowFile(); });
}

void Tfrm_FindContact::createControls()
{
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setGeometry(48, 8, 364, 21);
    AddLabel(this, QStringLiteral("&Find:"), QPoint(8, 12))->setBuddy(edtFind);
    edtFind->installEventFilter(this);
    connect(edtFind, &QLineEdit::textChanged, this, Guarded(this, &Tfrm_FindContact::edtFindChange));
    m_found = new FoundContacts(DM_Main->connectionName(), this);
    lstFound = new UniformRowsView(this);
    lstFound->setObjectName(QStringLiteral("lstFound"));
    lstFound->setGeometry(8, 37, 404, 250);
    lstFound->setModel(m_found);
    lstFound->setFocusPolicy(Qt::NoFocus);
    lstFound->setToolTip(QStringLiteral("Contacts found"));
    connect(lstFound, &QAbstractItemView::doubleClicked, this, Guarded(this, &Tfrm_FindContact::lstFoundDblClick));
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setTextFormat(Qt::PlainText);
    lblCount->setGeometry(8, 295, 404, 16);
}

void Tfrm_FindContact::SetStayOnTop(bool stayOnTop)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
}

// The list follows every keystroke; the first contact found is the one Enter picks. Where
// names enough to fill the list begin with the text, they are shown at once, and the rest
// is found and counted once they are on screen.
void Tfrm_FindContact::edtFindChange()
{
    m_rest.stop();
    const std::shared_ptr<const ContactIndex> index = m_finder.Current();
    auto text = std::make_shared<const SearchText>(edtFind->text());
    FirstContacts first{{}, true};
    if (index)
        first = FindFirstContacts(*index, *text, m_byName, size_t(lstFound->height() / std::max(1, lstFound->fontMetrics().height()) + 1));
    m_found->Show(index, std::move(text), std::move(first.found));
    if (m_found->rowCount() > 0)
        lstFound->setCurrentIndex(m_found->index(0));
    if (!first.complete)
        m_rest.start(0);
    ShowCount();
}

// The contacts found after those first shown, the row chosen meanwhile kept.
void Tfrm_FindContact::FindTheRest()
{
    const std::shared_ptr<const ContactIndex> index = m_finder.Current();
    auto text = std::make_shared<const SearchText>(edtFind->text());
    const int row = lstFound->currentIndex().row();
    m_found->Show(index, text, index ? FindContacts(*index, *text, m_byName) : std::vector<quint32>());
    if (m_found->rowCount() > 0)
        lstFound->setCurrentIndex(m_found->index(std::clamp(row, 0, m_found->rowCount() - 1)));
    ShowCount();
}

// A change of the file, by this program or another, is read in the background; the text
// is looked for again in what was read.
void Tfrm_FindContact::FollowFile()
{
    m_follow.stop();
    if (m_finder.Follow() || !m_finder.Current())
        edtFindChange();
    m_follow.start(FollowMilliseconds);
}

void Tfrm_FindContact::ShowCount()
{
    if (!m_finder.Current())
        lblCount->setText(QStringLiteral("Reading the contacts..."));
    else if (m_rest.isActive())
        lblCount->setText(QStringLiteral("Counting..."));
    else
        lblCount->setText(Counted(m_found->rowCount(), "contact found", "contacts found"));
}

void Tfrm_FindContact::lstFoundDblClick()
{
    Pick(lstFound->currentIndex().row());
}

void Tfrm_FindContact::Pick(int row)
{
    if (row < 0)
        return;
    ContactKey = m_found->Key(row);
    done(mrOk);
}

// The text box keeps the focus: Up and Down move in the list, Enter picks its contact.
bool Tfrm_FindContact::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtFind && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsMoveKey(key->key())) {
            QCoreApplication::sendEvent(lstFound, key);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RunGuarded([this] { Pick(lstFound->currentIndex().row()); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
