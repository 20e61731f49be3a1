#include "desktop/Shell.h"

#include "desktop/Errors.h"
#include "desktop/Seam.h"

#include <QProcess>

namespace {

// The text goes to the opener as its one argument, with no shell in between, so that no
// character of it is ever read as a command, a second argument or an option. What the
// opener does with it is the desktop's business; an opener that cannot even start would
// otherwise leave the user waiting for a window that never comes.
void openOnDesktop(QWidget *, const QString &, const QString &file, int)
{
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({file});
    if (!opener.startDetached())
        throw PelmoraError(QStringLiteral("The desktop's opener xdg-open could not be started: %1")
                               .arg(opener.errorString()));
}

Seam<void(QWidget *, const QString &, const QString &, int)> Opener(openOnDesktop);

} // namespace

void SetShellHandler(ShellHandler handler)
{
    Opener.Replace(std::move(handler));
}

void ShellExecute(QWidget *owner, const QString &operation, const QString &file, int showCommand)
{
    Opener(owner, operation, file, showCommand);
}

bool DesktopHasProgramFor(const QString &mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // A desktop whose query does not answer within a few seconds is taken to have none.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}
