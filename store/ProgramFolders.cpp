#include "store/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString sharedFolder(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/pelmora"));
}

} // namespace

bool IsInstalledLayout(const QString &programFolder)
{
    return QDir(programFolder).dirName() == QLatin1String("bin") && QFileInfo(sharedFolder(programFolder)).isDir();
}

QString DataFolder(const QString &programFolder)
{
    if (!IsInstalledLayout(programFolder))
        return programFolder;
    // The generic location follows $XDG_DATA_HOME; the application's own location would add
    // an organisation folder that nothing else of the desktop expects.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pelmora");
}

QString HelpFolder(const QString &programFolder)
{
    return IsInstalledLayout(programFolder) ? sharedFolder(programFolder) : programFolder;
}
