#pragma once

#include <QString>

// The password of an account. With "Remember password" it goes to the desktop's secret
// store (the Secret Service: GNOME Keyring or KWallet) and is found there after a restart;
// without it, or where no secret store answers, it is kept in memory for this run only.
// It is never written anywhere else: not to contacts.dat, a settings file or a log.
namespace PasswordStore {

// The name an account's password is kept under: its user at its server.
QString AccountName(const QString &user, const QString &server);

// The password known for the account, from memory or the secret store; empty when none is.
QString Find(const QString &account);
// Keeps the password for this run, and in the secret store when `remember` is set (else
// takes it out of there). False when it was to be remembered and no secret store took it.
bool Keep(const QString &account, const QString &password, bool remember);
// Forgets it in memory and in the secret store: it was refused, or the account was replaced.
void Forget(const QString &account);

} // namespace PasswordStore
