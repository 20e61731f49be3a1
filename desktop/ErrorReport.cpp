#include "desktop/ErrorReport.h"

#include "desktop/Errors.h"
#include "desktop/MessageBoxes.h"

#include <QCoreApplication>
#include <exception>

namespace {

// A sentence's own end (also the ideographic full stop, question and exclamation marks), or
// a sign that sorts before the full stop, such as a closing bracket, a quote or a dash.
bool EndsWithoutFullStop(QChar last)
{
    static const QString SentenceEnds = QStringLiteral("?\u2026\u3002\uFF1F\uFF01");
    return last <= QLatin1Char('.') || SentenceEnds.contains(last);
}

} // namespace

QString WithFullStop(const QString &message)
{
    if (!message.isEmpty() && !EndsWithoutFullStop(message.back()))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorReport(const QString &message)
{
    ShowMessageBox(BoxKind::ErrorReport, QCoreApplication::applicationName(), WithFullStop(message));
}

void RunGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const PelmoraError &error) {
        ShowErrorReport(error.message());
    } catch (const std::exception &error) {
        ShowErrorReport(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowErrorReport(QStringLiteral("Unknown error"));
    }
}
