#pragma once

#include <QString>

// Where the program finds its contacts and its help. A program in a bin folder with
// ../share/pelmora beside it is an installed copy that every user of the machine shares;
// in any other folder (a build folder, a portable folder) everything lies beside it.

bool IsInstalledLayout(const QString &programFolder);

// The folder whose contacts.dat the program opens: the user's data folder,
// $XDG_DATA_HOME/pelmora (by default ~/.local/share/pelmora), for an installed copy; the
// program's own folder otherwise.
QString DataFolder(const QString &programFolder);

// The folder with Pelmora.chm and, in its folder help/, the pages it is compiled from.
QString HelpFolder(const QString &programFolder);
