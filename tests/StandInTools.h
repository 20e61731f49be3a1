#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Shell scripts that stand in for the desktop's tools while this lives: a folder of them goes
// first on PATH, or is all of PATH when the desktop is to have none of its tools.
class StandInTools {
public:
    enum Reach { BeforeTheSystemsTools, Alone };
    explicit StandInTools(Reach reach = BeforeTheSystemsTools) : m_path(qgetenv("PATH"))
    {
        const QByteArray folder = QFile::encodeName(m_bin.path());
        qputenv("PATH", reach == Alone ? folder : folder + ':' + m_path);
    }
    ~StandInTools() { qputenv("PATH", m_path); }
    StandInTools(const StandInTools &) = delete;
    StandInTools &operator=(const StandInTools &) = delete;

    // A tool that runs body, a shell script.
    void Add(const QString &name, const QString &body) const
    {
        QFile tool(m_bin.filePath(name));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n" + body.toUtf8());
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A tool that writes down how many arguments it had and the first, for Recorded().
    void AddRecording(const QString &name) const
    {
        Add(name, QStringLiteral("{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > '%1.part' && /bin/mv '%1.part' '%1'\n")
                      .arg(RecordPath(name)));
    }

    // What a recording tool was given, once it has run: the count of its arguments on the
    // first line, its first argument after it. Empty when it never ran.
    QByteArray Recorded(const QString &name) const
    {
        // Tools started detached run on their own; wait for the record to appear.
        const QDeadlineTimer deadline(30000);
        while (!QFile::exists(RecordPath(name)) && !deadline.hasExpired())
            QTest::qWait(20);
        QFile record(RecordPath(name));
        return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
    }

private:
    QString RecordPath(const QString &name) const { return m_bin.filePath(name + QStringLiteral(".record")); }

    QTemporaryDir m_bin;
    QByteArray m_path;
};
