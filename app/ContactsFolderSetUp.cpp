#include "app/ContactsFolderSetUp.h"

#include "desktop/MessageBoxes.h"
#include "store/ContactsFile.h"
#include "store/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Only the owner may list or open a folder of contacts. An existing folder keeps the modes
// its owner gave it.
bool makePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(QFileInfo(folder).path()))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

QString PrepareContactsFolder(const QString &programFolder)
{
    if (!IsInstalledLayout(programFolder))
        return programFolder;
    const QString folder = DataFolder(programFolder);
    // The maker refuses an existing file and leaves it as it is. Whatever fails here leaves
    // no file behind; the person is told why, and the opening then says that the file cannot
    // be reached.
    if (makePrivateFolder(folder)) {
        const QString path = QDir(folder).filePath(QStringLiteral("contacts.dat"));
        const std::string failure = CreateContactsFile(QFile::encodeName(path).toStdString(), 0600);
        if (!failure.empty() && !QFileInfo::exists(path))
            ShowError(QFile::decodeName(failure.c_str()));
    }
    return folder;
}
