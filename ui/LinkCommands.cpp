#include "ui/LinkCommands.h"

#include "desktop/Shell.h"
#include "store/ProgramFolders.h"
#include "store/Uni_Function.h"
#include "ui/ContactFields.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {

const QString Open = QStringLiteral("open");

// Besides what would begin a query or a fragment, every character that a mail program might
// show as something else is encoded: controls, line and paragraph separators, and format
// characters such as the right-to-left override, which can make an address look like another.
bool mustEncode(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return c == U'?' || c == U'&' || c == U'#' || c == U'%';
    }
}

} // namespace

bool IsWebAddress(const QString &text)
{
    const QString trimmed = TrimControls(text);
    return trimmed.startsWith(QLatin1String("HTTP:"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("HTTPS:"), Qt::CaseInsensitive);
}

// A line break or another control inside an address would become part of the link; no mail
// program reads such an address as the one that was meant.
bool IsEmailAddress(const QString &text)
{
    const QString trimmed = TrimControls(text);
    const bool control = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    return !control && (trimmed.contains(QLatin1Char('@')) || trimmed.contains(QLatin1Char('.')));
}

QString MailtoLink(const QString &address)
{
    QString link = QStringLiteral("mailto:");
    for (const char32_t c : address.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (!mustEncode(c)) {
            link += character;
            continue;
        }
        for (const char byte : character.toUtf8())
            link += QLatin1Char('%') + QString::number(uchar(byte), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return link;
}

bool OpenWebSite(QWidget *owner, const QString &text)
{
    if (!IsWebAddress(text)) {
        ShowInfo(QStringLiteral("Not a valid web address."));
        return false;
    }
    ShellExecute(owner, Open, TrimControls(text), SW_SHOWNORMAL);
    return true;
}

bool SendEmailTo(QWidget *owner, const QString &address)
{
    if (!IsEmailAddress(address)) {
        ShowInfo(QStringLiteral("Not a valid email address."));
        return false;
    }
    ShellExecute(owner, Open, MailtoLink(TrimControls(address)), SW_SHOWNORMAL);
    return true;
}

QString HelpFilePath()
{
    return QDir::toNativeSeparators(HelpFolder(QCoreApplication::applicationDirPath()) + QStringLiteral("/Pelmora.chm"));
}

QString HelpPagesPath()
{
    return QDir::toNativeSeparators(HelpFolder(QCoreApplication::applicationDirPath())
                                    + QStringLiteral("/help/index.html"));
}

// Few desktops open compiled help out of the box; a browser shows the same pages.
QString HelpToOpen()
{
    return DesktopHasProgramFor(QStringLiteral("application/vnd.ms-htmlhelp")) ? HelpFilePath() : HelpPagesPath();
}

void OpenHelp(QWidget *owner)
{
    ShellExecute(owner, Open, HelpToOpen(), SW_SHOWMAXIMIZED);
}
