#include "sync/PasswordStore.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace PasswordStore {

namespace {

const QString Service = QStringLiteral("Pelmora");
// A secret store that does not answer by then is taken as none.
constexpr int AnswerMilliseconds = 10000;

QHash<QString, QString> &inMemory()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

// Runs the job to its end in a local event loop; true when it succeeded. The plain-text
// fallback of QtKeychain stays off: a password goes to a secret store or nowhere.
bool run(QKeychain::Job &job, const QString &account)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(AnswerMilliseconds, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished && job.error() == QKeychain::NoError;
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
    QKeychain::ReadPasswordJob job(Service);
    if (!run(job, account))
        return QString();
    inMemory().insert(account, job.textData());
    return job.textData();
}

bool Keep(const QString &account, const QString &password, bool remember)
{
    inMemory().insert(account, password);
    if (!remember) {
        QKeychain::DeletePasswordJob job(Service);
        run(job, account);
        return true;
    }
    QKeychain::WritePasswordJob job(Service);
    job.setTextData(password);
    return run(job, account);
}

void Forget(const QString &account)
{
    inMemory().remove(account);
    QKeychain::DeletePasswordJob job(Service);
    run(job, account);
}

} // namespace PasswordStore
