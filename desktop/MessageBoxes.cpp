/*
 * Sends every box through the Seam Box, which runs showRealBox unless SetMessageBoxHandler has put
 * a handler in its place. showRealBox builds an application-modal, on-top, plain-text QMessageBox
 * over its owner and maps the button pressed to IDOK, IDYES or IDNO. A question box gets
 * AnswerRequired, so only Yes or No ends it.
 */
#include "desktop/MessageBoxes.h"

#include "desktop/Look.h"
#include "desktop/Seam.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// A question must be answered Yes or No: Escape and the close box are refused.
class AnswerRequired : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            // Escape is swallowed at ShortcutOverride as well as at KeyPress, so neither path
            // reaches the box's own Escape handling.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
            break;
        case QEvent::Close:
            // Ignoring the close event keeps the close box from ending the question.
            event->ignore();
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QMessageBox::Icon iconFor(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Info:
        return QMessageBox::Information;
    case BoxKind::Question:
        return QMessageBox::Question;
    case BoxKind::Error:
    case BoxKind::ErrorReport:
        break;
    }
    // Error and ErrorReport both reach this line and get the stop icon.
    return QMessageBox::Critical;
}

int showRealBox(BoxKind kind, const QString &caption, const QString &text)
{
    const bool question = kind == BoxKind::Question;
    QMessageBox box(iconFor(kind), caption, text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    // Markup in an error's text shows as written, not as formatting.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Runs while the box is still hidden, since PlaceOverOwner does nothing for a visible window.
    PlaceOverOwner(&box);
    // Stays alive on the stack for as long as box.exec() runs.
    AnswerRequired answerRequired;
    if (question)
        box.installEventFilter(&answerRequired);
    const int answer = box.exec();
    if (!question)
        return IDOK;
    // Any answer other than Yes counts as No.
    return answer == QMessageBox::Yes ? IDYES : IDNO;
}

Seam<int(BoxKind, const QString &, const QString &)> Box(showRealBox);

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Box.Replace(std::move(handler));
}

int ShowMessageBox(BoxKind kind, const QString &caption, const QString &text)
{
    return Box(kind, caption, text);
}

void ShowInfo(const QString &text)
{
    ShowMessageBox(BoxKind::Info, QStringLiteral("Information"), text);
}

void ShowError(const QString &text)
{
    ShowMessageBox(BoxKind::Error, QStringLiteral("Error"), text);
}

int AskQuestion(const QString &text)
{
    // A handler's answer other than IDYES becomes IDNO, so callers only ever see those two values.
    return ShowMessageBox(BoxKind::Question, QStringLiteral("Question"), text) == IDYES ? IDYES : IDNO;
}
