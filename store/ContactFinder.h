#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <future>
#include <memory>

class ContactIndex;
struct sqlite3;

// The index of the contacts of one file, kept in step with it: read in the background the
// first time it is asked for, and again whenever a commit of any connection, the program's
// own or another program's, has changed the file since. Meanwhile the last index read is
// the one to search. Nothing is written to the file.
class ContactFinder {
public:
    explicit ContactFinder(const QString &databasePath);
    ~ContactFinder();
    ContactFinder(const ContactFinder &) = delete;
    ContactFinder &operator=(const ContactFinder &) = delete;

    // Takes an index that has been read, and starts reading it again when the file changed.
    // True when the index to search is another than at the last call. Throws DatabaseError
    // when the file or a reading of it failed.
    bool Follow();
    // Until the first reading ends, nullptr.
    std::shared_ptr<const ContactIndex> Current() const { return m_current; }
    // Whether a reading is under way, so that the index may soon change.
    bool Reading() const { return m_reading.valid(); }

    // Whether the index is the file as it is now: read and taken, and no commit since.
    // Throws DatabaseError.
    bool InStep() const;
    // After this program's one statement stored the row of key, added or changed, with the
    // index in step just before: the index takes that row in its place instead of being read
    // again. Equal names stand by key, then rowid, where tiesByKey; else by rowid. Throws
    // DatabaseError.
    void RowStored(const QString &key, bool tiesByKey);
    // The same after the row of key was deleted.
    void RowDeleted(const QString &key);
    // The next Follow reads the index again whole.
    void ReadAgain() { m_version = -1; }

private:
    qint64 FileVersion() const;
    ContactIndex &OwnIndex();
    void Change(const std::function<void(ContactIndex &)> &change);
    qint64 RowidOfKey(const QString &key) const;
    qsizetype PlaceOf(qint64 rowid, bool tiesByKey) const;

    QString m_path;
    sqlite3 *m_watch = nullptr; // a connection of its own, whose data_version counts the others' commits
    qint64 m_version = -1;       // of the file as the index read last, or under way, found it
    std::future<std::shared_ptr<ContactIndex>> m_reading;
    // Ends a reading under way when the finder goes: a million contacts take seconds.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ContactIndex> m_current;
};
