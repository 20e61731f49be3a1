#pragma once

#include <QString>

// The folder whose contacts.dat start-up opens. An installed copy keeps each user's contacts
// in the user's data folder and, on the user's first start, makes an empty file there
// (folder 0700, file 0600), as an installer would beside the program. A copy in a folder of
// its own uses the file beside it and never makes one.
QString PrepareContactsFolder(const QString &programFolder);
