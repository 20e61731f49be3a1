/*
 * Shows a fixed-size, application-modal progress box for a DavSession sync, but only if the sync
 * is still running ShowAfterMilliseconds after construction, because a single-shot timer started
 * in the constructor is what shows it. Callers update the step with SetText and must call Finish
 * when the sync ends. The Cancel button and the close box both go through btnCancelClick, which
 * asks the session to stop and leaves the box open.
 */
#include "ui/sync/SyncProgress.h"

#include "carddav/DavSession.h"
#include "controls/Controls.h"
#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "skin/FormSkin.h"
#include "ui/ContactForm.h"

#include <QLabel>

Tfrm_SyncProgress::Tfrm_SyncProgress(DavSession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | FixedBorderHints), m_session(session)
{
    setObjectName(QStringLiteral("frm_SyncProgress"));
    setWindowTitle(QStringLiteral("Synchronize"));
    setFixedSize(300, 80);
    setWindowModality(Qt::ApplicationModal);
    lblStep = new QLabel(this);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    lblStep->setTextFormat(Qt::PlainText);
    lblStep->setGeometry(12, 12, 276, 20);
    btnCancel = new TBitBtn(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(113, 46, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, &Tfrm_SyncProgress::btnCancelClick));
    AddFormSkin(this);
    CentreOnDesktop(this);
    m_showLater.setSingleShot(true);
    m_showLater.setInterval(ShowAfterMilliseconds);
    connect(&m_showLater, &QTimer::timeout, this, &QDialog::show);
    m_showLater.start();
}

void Tfrm_SyncProgress::SetText(const QString &text)
{
    lblStep->setText(text);
}

void Tfrm_SyncProgress::Finish()
{
    // The timer is stopped before hiding; otherwise a Finish that comes within the delay would
    // still let the timeout show a box for a sync that is over.
    m_showLater.stop();
    hide();
}

void Tfrm_SyncProgress::btnCancelClick()
{
    SetText(QStringLiteral("Cancelling..."));
    // Disabled so that the session is asked to cancel only once; the box itself stays until
    // Finish.
    btnCancel->setEnabled(false);
    m_session.Cancel();
}

// The close box cancels as the button does; the box goes when the sync has stopped.
void Tfrm_SyncProgress::reject()
{
    // QDialog::reject is not called, so the box does not close here.
    btnCancelClick();
}
