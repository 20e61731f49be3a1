#pragma once

#include <QDialog>
#include <QTimer>

class DavSession;
class QLabel;
class TBitBtn;

// The box a sync shows while it runs: what it does and how far, and Cancel, which stops
// the request under way. It appears only after a second, so that a quick sync shows none;
// it is modal, so that nothing else changes the contacts meanwhile.
class Tfrm_SyncProgress : public QDialog {
    Q_OBJECT
public:
    static constexpr int ShowAfterMilliseconds = 1000;

    explicit Tfrm_SyncProgress(DavSession &session, QWidget *parent = nullptr);

    void SetText(const QString &text);
    // The sync is over: the box goes, or never comes.
    void Finish();
    void reject() override;

private:
    void btnCancelClick();

    DavSession &m_session;
    QLabel *lblStep = nullptr;
    TBitBtn *btnCancel = nullptr;
    QTimer m_showLater;
};
