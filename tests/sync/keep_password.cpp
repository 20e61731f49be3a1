// Remembers a password as "Remember password" does, in a process of its own, so that a test
// chooses the desktop and the session bus it meets. Prints where the password went, then
// goes on handling events for LINGER milliseconds, as the program would, before it ends.
//
//     keep-password ACCOUNT PASSWORD LINGER
#include "sync/PasswordStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const char *where = "for-this-run";
    switch (PasswordStore::Keep(arguments.value(1), arguments.value(2), true)) {
    case PasswordStore::Kept::InSecretStore:
        where = "in-secret-store";
        break;
    case PasswordStore::Kept::ForThisRun:
        break;
    case PasswordStore::Kept::SecretStoreLate:
        where = "secret-store-late";
        break;
    }
    std::printf("%s\n", where);
    std::fflush(stdout);
    QTimer::singleShot(arguments.value(3).toInt(), &app, &QCoreApplication::quit);
    return app.exec();
}
