#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ToolRun {
    int exitCode = -1; // -1 when the tool did not run to its end
    QString output;    // standard output and error together
};

// Runs a command-line tool to its end, as a person at a terminal would.
inline ToolRun RunTool(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    // Only a guard against a tool that hangs: packaging on a busy machine takes its time.
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.output = QString::fromUtf8(process.readAll());
    if (run.exitCode == -1)
        run.output += process.errorString();
    return run;
}
