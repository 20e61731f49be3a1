// A desktop keyring that is slow to answer, as one is while it shows a prompt or before
// it is set up: it serves the Secret Service's name on the session bus and answers the
// call that stores a password after a delay, or never. It takes the password in the plain
// session and prints "stored PASSWORD" once it has answered that call.
//
//     secret-service-standin --answer-after MILLISECONDS | --never
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>
#include <cstdio>

namespace {

const QString Root = QStringLiteral("/org/freedesktop/secrets");

QString secretOf(const QDBusMessage &call)
{
    const auto secret = call.arguments().value(1).value<QDBusArgument>();
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
    secret.beginStructure();
    secret >> session >> parameters >> value >> contentType;
    secret.endStructure();
    return QString::fromUtf8(value);
}

class SlowKeyring : public QDBusVirtualObject {
public:
    explicit SlowKeyring(int answerAfter)
        : m_answerAfter(answerAfter)
    {
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &call, const QDBusConnection &connection) override
    {
        if (call.member() == QLatin1String("GetAll")) {
            connection.send(call.createReply(QVariant::fromValue(QVariantMap())));
            return true;
        }
        if (call.member() != QLatin1String("CreateItem"))
            answer(call, connection);
        else if (m_answerAfter >= 0)
            QTimer::singleShot(m_answerAfter, this, [call, connection] { answer(call, connection); });
        return true;
    }

private:
    static void answer(const QDBusMessage &call, QDBusConnection connection)
    {
        const QString member = call.member();
        if (member == QLatin1String("OpenSession") && call.arguments().value(0).toString() == QLatin1String("plain")) {
            connection.send(call.createReply({QVariant::fromValue(QDBusVariant(QString())),
                                              QVariant::fromValue(QDBusObjectPath(Root + QStringLiteral("/session/1")))}));
        } else if (member == QLatin1String("CreateItem")) {
            connection.send(call.createReply({QVariant::fromValue(QDBusObjectPath(Root + QStringLiteral("/collection/login/1"))),
                                              QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))}));
            std::printf("stored %s\n", qPrintable(secretOf(call)));
            std::fflush(stdout);
        } else {
            connection.send(call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), member));
        }
    }

    int m_answerAfter;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int answerAfter = arguments.value(1) == QLatin1String("--answer-after") ? arguments.value(2).toInt() : -1;
    SlowKeyring keyring(answerAfter);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(Root, &keyring, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "the Secret Service's name could not be taken: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
