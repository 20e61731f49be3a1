#include "app/QueryCommand.h"
#include "app/Startup.h"
#include "store/ProgramFolders.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // A mail program's query needs no display: no window is made for it.
    if (IsQuery(argc, argv)) {
        const QCoreApplication app(argc, argv);
        return RunQuery(QCoreApplication::arguments(), DataFolder(QCoreApplication::applicationDirPath()), stdout, stderr);
    }
    QApplication app(argc, argv);
    return RunPelmora(app);
}
