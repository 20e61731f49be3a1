/*
 * Wraps QSaveFile so that every failure to open, write or commit throws PelmoraError carrying the
 * file's error text. The target is replaced only when Commit succeeds.
 */
#include "ui/ExportFile.h"

#include "desktop/Errors.h"

#include <QFileInfo>

ExportFile::ExportFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
    const bool replacing = QFileInfo::exists(path);
    // Permissions are set only on a new file, so a replaced one keeps its mode.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || (!replacing && !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
        fail();
}

void ExportFile::Write(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        if (written <= 0)
            fail();
        // Drops the part already written and loops, so a short write is followed by a write that
        // reports the reason.
        bytes = bytes.sliced(written);
    }
}

void ExportFile::Commit()
{
    if (!m_file.commit())
        fail();
}

void ExportFile::fail()
{
    throw PelmoraError(FileFailure("write", m_path, m_file.errorString()));
}
