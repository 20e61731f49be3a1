#include "sync/PasswordStore.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace PasswordStore {

namespace {

const QString Service = QStringLiteral("Pelmora");
// A working secret store answers within milliseconds; one that takes longer is showing a
// prompt or is not set up, and a person should not wait for it behind a frozen window.
constexpr int AnswerMilliseconds = 1500;

QHash<QString, QString> &inMemory()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

struct Answer {
    bool given = false;
    bool succeeded = false;
    QString text;
};

// Starts the job, which deletes itself once the store has answered. The plain-text
// fallback of QtKeychain stays off: a password goes to a secret store or nowhere.
void start(QKeychain::Job *job, const QString &account)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    job->start();
}

// Waits a moment for the job's answer in a local event loop. The connection ends with the
// loop, so an answer that comes later touches nothing of this call.
Answer await(QKeychain::Job *job, const QString &account)
{
    Answer answer;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *finished) {
        answer.given = true;
        answer.succeeded = finished->error() == QKeychain::NoError;
        if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            answer.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(AnswerMilliseconds, &loop, &QEventLoop::quit);
    start(job, account);
    loop.exec();
    return answer;
}

void remove(const QString &account)
{
    start(new QKeychain::DeletePasswordJob(Service), account);
}

} // namespace

QString AccountName(const QString &user, const QString &server)
{
    return user + u'@' + server;
}

QString Find(const QString &account)
{
    const auto known = inMemory().constFind(account);
    if (known != inMemory().cend())
        return *known;
    const Answer answer = await(new QKeychain::ReadPasswordJob(Service), account);
    if (!answer.succeeded)
        return QString();
    inMemory().insert(account, answer.text);
    return answer.text;
}

Kept Keep(const QString &account, const QString &password, bool remember)
{
    inMemory().insert(account, password);
    if (!remember) {
        remove(account);
        return Kept::ForThisRun;
    }
    auto *job = new QKeychain::WritePasswordJob(Service);
    job->setTextData(password);
    const Answer answer = await(job, account);
    if (!answer.given)
        return Kept::SecretStoreLate;
    return answer.succeeded ? Kept::InSecretStore : Kept::ForThisRun;
}

void Forget(const QString &account)
{
    inMemory().remove(account);
    remove(account);
}

} // namespace PasswordStore
