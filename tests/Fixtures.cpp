/*
 * Test helpers that build and read a temporary contacts.dat straight through SQLite, record
 * message boxes, open the data module on that file and send key presses as a person would.
 * ContactsFolder makes the file when it is constructed. Exec, Insert and Rows each open their own
 * connection through Db and close it on return, so no connection is held between calls and each
 * call sees the file as another program would. BoxRecorder hands out its queued answers front
 * first.
 */
#include "tests/Fixtures.h"

#include "store/ContactTable.h"
#include "store/ContactsFile.h"
#include "store/Uni_DM.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QMap>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

// The key column comes first, then each field's column in ContactFields order.
const QStringList ContactColumns = [] {
    QStringList columns{QLatin1String(KeyColumn)};
    for (const ContactField &field : ContactFields)
        columns << QLatin1String(field.column);
    return columns;
}();

namespace {

struct Db {
    explicit Db(const QString &path)
    {
        // Read-write without create, so a missing file fails the test instead of an empty database
        // being made.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~Db() { sqlite3_close(handle); }
    sqlite3 *handle = nullptr;
};

} // namespace

ContactsFolder::ContactsFolder()
{
    // A non-empty result is the failure message and fails the test.
    const std::string failure = CreateContactsFile(DatabasePath().toStdString());
    if (!failure.empty())
        ADD_FAILURE() << failure;
}

QString ContactsFolder::DatabasePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("contacts.dat"));
}

void ContactsFolder::Exec(const QString &sql) const
{
    Db db(DatabasePath());
    char *error = nullptr;
    if (sqlite3_exec(db.handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << error;
    sqlite3_free(error);
}

void ContactsFolder::Insert(const QList<Row> &rows) const
{
    Db db(DatabasePath());
    // All rows go in one transaction, so a list of many rows commits once.
    sqlite3_exec(db.handle, "begin", nullptr, nullptr, nullptr);
    for (const Row &row : rows) {
        const QStringList columns = row.keys();
        QStringList marks;
        // One placeholder for each column the row names.
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("insert into contacts (%1) values (%2)")
                                   .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db.handle, sql.constData(), -1, &statement, nullptr);
        for (int i = 0; i < columns.size(); ++i) {
            const QString value = row.value(columns.at(i));
            // Each value is bound as UTF-16 with an explicit length of size()*2 bytes.
            // SQLITE_TRANSIENT makes SQLite copy the text, since value is destroyed at the end of
            // each iteration.
            sqlite3_bind_text16(statement, i + 1, value.utf16(), int(value.size() * 2), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(statement) != SQLITE_DONE)
            ADD_FAILURE() << sqlite3_errmsg(db.handle);
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db.handle, "commit", nullptr, nullptr, nullptr);
}

QList<Row> ContactsFolder::Rows() const
{
    Db db(DatabasePath());
    QList<Row> rows;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db.handle, "select * from contacts", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // A NULL cell gives a null pointer and becomes a null QString. Text is sized by
            // bytes/2; e.g. an 8-byte cell yields 4 UTF-16 units.
            const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(statement, i));
            const int bytes = sqlite3_column_bytes16(statement, i);
            row.insert(QString::fromUtf8(sqlite3_column_name(statement, i)),
                       text ? QString::fromUtf16(text, bytes / 2) : QString());
        }
        rows << row;
    }
    sqlite3_finalize(statement);
    return rows;
}

int BoxRecorder::answer(BoxKind kind, const QString &caption, const QString &text)
{
    boxes << Box{kind, caption, text};
    // Only questions take queued answers, front first; e.g. answers {IDNO} answers the first
    // question No and every later one Yes. Other kinds of box get IDOK.
    return kind == BoxKind::Question ? (answers.isEmpty() ? IDYES : answers.takeFirst()) : IDOK;
}

QStringList BoxRecorder::Texts() const
{
    QStringList texts;
    for (const Box &box : boxes)
        texts << box.text;
    return texts;
}

const BoxRecorder::Box &BoxRecorder::At(qsizetype i) const
{
    // The function returns a reference, so the fallback box is static to outlive the call.
    static const Box none{BoxKind::Info, QString(), QString()};
    if (i >= 0 && i < boxes.size())
        return boxes.at(i);
    ADD_FAILURE() << "box " << i << " was never shown; " << boxes.size() << " were";
    return none;
}

std::unique_ptr<TDM_Main> OpenDataModule(const ContactsFolder &folder)
{
    auto module = std::make_unique<TDM_Main>();
    EXPECT_TRUE(OpenDatabase(folder.DatabasePath()));
    return module;
}

Row Contact(const QString &key, const QString &name)
{
    return Row{{QStringLiteral("pkcontact"), key}, {QStringLiteral("contactname"), name}};
}

void TypeInto(QWidget *control, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            QTest::keyClick(control, Qt::Key_Return);
            continue;
        }
        // A character outside the basic plane arrives as one key with both halves.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length - 1;
        // Qt::Key_unknown with the text attached lets any script arrive as typed text instead of a
        // mapped key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QCoreApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        QCoreApplication::sendEvent(control, &release);
    }
}

int FileMode(const QString &path)
{
    struct stat status {};
    // Keeps only the permission, setuid, setgid and sticky bits; e.g. a mode of 0100600 gives
    // 0600.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}
