#pragma once

#include <QString>

// The password of an account. With "Remember password" it goes to the desktop's secret
// store (the Secret Service: GNOME Keyring or KWallet) and is found there after a restart;
// without it, or where no secret store answers, it is kept in memory for this run only.
// It is never written anywhere else: not to contacts.dat, a settings file or a log.
//
// A secret store may take as long as a person needs to answer its prompt (to unlock a
// keyring, or to make the first one). Nothing here waits for it longer than a moment: a
// request the store has not answered by then goes on by itself, and its answer, whenever
// it comes, reaches no one who has gone.
namespace PasswordStore {

// Where a password that was to be remembered went.
enum class Kept {
    InSecretStore,   // the secret store took it
    ForThisRun,      // there is no secret store, or it refused: kept in memory only
    SecretStoreLate, // in memory; the secret store has not answered yet and may still take it
};

// The name an account's password is kept under: its user at its server.
QString AccountName(const QString &user, const QString &server);

// The password known for the account, from memory or the secret store; empty when none is
// or the secret store does not answer at once.
QString Find(const QString &account);
// Keeps the password for this run, and in the secret store when `remember` is set (else
// takes it out of there, without waiting for the store).
Kept Keep(const QString &account, const QString &password, bool remember);
// Forgets it in memory and in the secret store: it was refused, or the account was replaced.
void Forget(const QString &account);

} // namespace PasswordStore
