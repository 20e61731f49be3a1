#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A file written whole or not at all: made beside the target, which it replaces only once
// complete, so that a failure leaves the old file as it was. A new file is readable by its
// owner alone, since it holds contacts; a file replaced keeps its mode. Every write is
// checked and goes straight to the file: a full disk shows first as a short write, and
// writing the rest then gives the system's reason. Each failure throws PelmoraError with
// that reason.
class ExportFile {
public:
    explicit ExportFile(const QString &path);
    void Write(QByteArrayView bytes);
    void Commit();

private:
    [[noreturn]] void fail();

    QString m_path;
    QSaveFile m_file;
};
