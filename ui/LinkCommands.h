#pragma once

#include <QString>

class QWidget;

// The web, e-mail and help commands that the main window and the contact editor share. Each
// checks its text lightly and hands it to the desktop through ShellExecute.

// The trimmed text (TrimControls) begins with "http:" or "https:", in any letter case.
bool IsWebAddress(const QString &text);
// The trimmed text holds an "@" or a "." and no line break or other control character.
bool IsEmailAddress(const QString &text);

// "mailto:" + address, the address carrying nothing but itself: the characters that would
// begin or continue a query or a fragment (? & # %), every control and format character and
// the line and paragraph separators are percent-encoded, so a stored address can add no
// headers or attachments, and cannot pass for another address.
QString MailtoLink(const QString &address);

// Opens the trimmed text, or shows "Not a valid web address." and returns false.
bool OpenWebSite(QWidget *owner, const QString &text);
// Opens MailtoLink of the trimmed address, or shows "Not a valid email address." and returns
// false.
bool SendEmailTo(QWidget *owner, const QString &address);

// Pelmora.chm, and the first of the pages it is compiled from, in the program's help folder.
QString HelpFilePath();
QString HelpPagesPath();
// The help file when the desktop has a program for compiled help, the pages otherwise.
QString HelpToOpen();
// Opens the help maximised, whether it is there or not.
void OpenHelp(QWidget *owner);
