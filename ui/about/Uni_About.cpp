/*
 * Builds the fixed-size About dialog: a picture, labels, the support address drawn as a link, a
 * bevel and a default OK button. The form filters the link label's own events. Moving over the
 * label underlines it, leaving it removes the underline, and a left-button release inside it opens
 * a mail link to SupportAddress with a subject. OK ends the dialog with mrOk, and any reject, such
 * as the close box, ends it with mrCancel. Escape is swallowed.
 */
#include "ui/about/Uni_About.h"

#include "controls/Controls.h"
#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "desktop/Shell.h"
#include "resources/Glyphs.h"
#include "skin/FormSkin.h"
#include "ui/FormBuilder.h"
#include "ui/LinkCommands.h"
#include "ui/ShowModal.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace FormBuilder;

// Starts as nullptr; nothing in this file sets it.
Tfrm_About *frm_About = nullptr;

const QString Tfrm_About::SupportAddress = QStringLiteral("support@pelmora.example");

namespace {
constexpr int ClientWidth = 329;
constexpr int ClientHeight = 193;

// A dialog border: the close box only, not resizable.
constexpr Qt::WindowFlags AboutFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// AddLabel takes no name, so it is set afterwards, giving each label the name the form knows it
// by.
QLabel *addNamedLabel(QWidget *container, const char *name, const QString &caption, QPoint at)
{
    QLabel *label = AddLabel(container, caption, at);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

Tfrm_About::Tfrm_About(QWidget *parent)
    : QDialog(parent, AboutFlags)
{
    setObjectName(QStringLiteral("frm_About"));
    setWindowTitle(QStringLiteral("Abount Pelmora"));
    setFixedSize(ClientWidth, ClientHeight);

    AddPicture(this, QStringLiteral("Image1"), Glyphs::Card(), QPoint(8, 12));
    QLabel *product = addNamedLabel(this, "Label3", QStringLiteral("Pelmora"), QPoint(65, 4));
    QFont productFont = product->font();
    productFont.setPixelSize(19);
    product->setFont(productFont);
    // The label is refitted after the font grows to 19 pixels, so the larger caption is not cut to
    // the size it had before.
    product->adjustSize();
    addNamedLabel(this, "Label4", QStringLiteral("Version:1.1(Build 11.15)"), QPoint(65, 37));
    QLabel *notice = addNamedLabel(this, "Label5",
                                   QStringLiteral("Written by the Pelmora developers\nfor everyone who keeps in touch."),
                                   QPoint(65, 56));
    // 199 by 26 pixels holds the notice's two lines.
    notice->setFixedSize(199, 26);
    addNamedLabel(this, "Label2", QStringLiteral("    This program is designed to help you organize your Contacts."),
                  QPoint(8, 90));
    addNamedLabel(this, "Label8", QStringLiteral("Technical Support :"), QPoint(8, 120));
    createLink();

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The bevel spans the form's width at y 159, just above the OK button row at y 165.
    bevel->setGeometry(0, 159, 328, 3);

    btnOK = new TBitBtn(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(224, 165, 95, 25);
    // As the default button, OK is pressed by Enter, which keyPressEvent passes on to QDialog.
    btnOK->setDefault(true);
    connect(btnOK, &TBitBtn::clicked, this, Guarded(this, &Tfrm_About::btnOKClick));
    AddFormSkin(this);
    // Focus is set once the skin is added, so OK has it when the dialog first shows.
    btnOK->setFocus();
    CentreOnDesktop(this);
}

void Tfrm_About::createLink()
{
    Label9 = addNamedLabel(this, "Label9", SupportAddress, QPoint(8, 136));
    QPalette palette = Label9->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label9->setPalette(palette);
    Label9->setCursor(Qt::PointingHandCursor);
    Label9->setToolTip(SupportAddress);
    // Without mouse tracking the label gets MouseMove only while a button is held, and hovering
    // would not underline it.
    Label9->setMouseTracking(true);
    // The label's own events now reach eventFilter before the label handles them.
    Label9->installEventFilter(this);
}

bool Tfrm_About::eventFilter(QObject *watched, QEvent *event)
{
    // Only the link label is handled here; every other watched object takes the base filter's
    // course.
    if (watched != Label9)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        RunGuarded([this] { Label9MouseMove(); });
        break;
    case QEvent::Leave:
        RunGuarded([this] { Label9MouseLeave(); });
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release counts as a click only with the left button and inside the label. A press that
        // is dragged off before release opens nothing.
        if (mouse->button() == Qt::LeftButton && Label9->rect().contains(mouse->position().toPoint()))
            RunGuarded([this] { Label9Click(); });
        break;
    }
    default:
        break;
    }
    // False lets the label go on handling every event as usual.
    return false;
}

void Tfrm_About::setLinkUnderlined(bool underlined)
{
    QFont font = Label9->font();
    font.setUnderline(underlined);
    Label9->setFont(font);
}

void Tfrm_About::Label9MouseMove()
{
    setLinkUnderlined(true);
}

void Tfrm_About::Label9MouseLeave()
{
    setLinkUnderlined(false);
}

void Tfrm_About::Label9Click()
{
    // The subject is appended after MailtoLink, because MailtoLink would percent-encode its "?"
    // into the address itself rather than leave it to begin the query.
    ShellExecute(this, QStringLiteral("open"), MailtoLink(SupportAddress) + QStringLiteral("?subject=Pelmora"),
                 SW_SHOWNORMAL);
}

void Tfrm_About::btnOKClick()
{
    done(mrOk);
}

void Tfrm_About::reject()
{
    // Closing through the title bar goes through reject, so it also ends here with mrCancel.
    done(mrCancel);
}

// Without a cancel button Escape closes nothing; Enter presses the default button.
void Tfrm_About::keyPressEvent(QKeyEvent *event)
{
    // Escape is accepted before QDialog can turn it into reject. Every other key, Enter included,
    // goes on to the base class.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
