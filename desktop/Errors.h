#pragma once

#include <QDir>
#include <QString>
#include <stdexcept>

// The program's own failures (database, printer, messenger, files) travel as exceptions that
// carry the text the user is shown. The one event-handler guard turns them into the default
// report.
class PelmoraError : public std::runtime_error {
public:
    explicit PelmoraError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A file that cannot be read or written, told the same way everywhere: Cannot read "PATH":
// REASON, the reason being the system's own.
inline QString FileFailure(const char *verb, const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(verb), QDir::toNativeSeparators(path), reason);
}
