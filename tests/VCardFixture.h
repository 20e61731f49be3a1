#pragma once

#include "tests/Fixtures.h"
#include "tests/MainWindowFixture.h"
#include "tests/Seams.h"
#include "tests/VCardFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// An import that takes a second or two.
inline constexpr int LargeImportCards = int(40000 / SanitizerShare);

// count cards, each with a UID of its own and a name, a number and an e-mail address.
inline QByteArray ManyCards(int count)
{
    QByteArray file;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        file += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-" + n + "\r\nFN:Contact " + n + "\r\nTEL;TYPE=CELL:+1 555 " + n
            + "\r\nEMAIL:contact" + n + "@example.org\r\nNOTE:Met at the conference\\, row " + n + "\r\nEND:VCARD\r\n";
    }
    return file;
}

// The real main window on a temporary contacts.dat, its file dialogs answered with files in
// a temporary folder of the test's own.
class VCardCommandTest : public MainWindowFixture {
protected:
    QString FilePath(const QString &name) const { return QDir(files.path()).filePath(name); }
    QString Written(const QString &name, const QByteArray &bytes) const
    {
        QFile file(FilePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    void Import(const QString &path)
    {
        dialogs.file = path;
        Find<QAction>("ImportvCardFile1")->trigger();
    }
    void Export(const QString &path)
    {
        dialogs.file = path;
        Find<QAction>("ExporttovCardFile1")->trigger();
    }
    // The rows by name, without their keys.
    QMap<QString, Row> RowsByName() const
    {
        QMap<QString, Row> rows;
        for (Row row : folder.Rows()) {
            row.remove(QStringLiteral("pkcontact"));
            rows.insert(row.value(QStringLiteral("contactname")), row);
        }
        return rows;
    }

    QTemporaryDir files;
    FileDialogScript dialogs;
};
