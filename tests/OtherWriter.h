#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// Another program writing to a contacts file beside Pelmora: a connection of its own that
// inserts a row into a table of its own every 10 ms, waiting for the file through SQLite's
// busy handler up to the timeout, as such a program would. It writes from its start until it
// goes, and remembers when each write got in and how long the longest wait was.
class OtherWriter {
public:
    explicit OtherWriter(const QString &database, int timeoutMilliseconds = 5000)
    {
        sqlite3_open_v2(QFile::encodeName(database).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, timeoutMilliseconds);
        sqlite3_exec(m_db, "create table if not exists other_writes (at integer)", nullptr, nullptr, nullptr);
        m_clock.start();
        m_thread = std::thread([this] { run(); });
    }
    ~OtherWriter()
    {
        m_stop = true;
        m_thread.join();
        sqlite3_close(m_db);
    }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    // Milliseconds since the writer began, on its clock.
    qint64 Now() const { return m_clock.elapsed(); }
    // How many writes got in between the two moments.
    int WritesBetween(qint64 from, qint64 to) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return int(std::count_if(m_writes.begin(), m_writes.end(), [=](qint64 at) { return at > from && at < to; }));
    }
    int Writes() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_writes.size());
    }
    int Failures() const { return m_failures; }
    qint64 LongestWait() const { return m_longest; }

private:
    void run()
    {
        while (!m_stop) {
            const qint64 start = m_clock.elapsed();
            const int result = sqlite3_exec(m_db, "insert into other_writes values (1)", nullptr, nullptr, nullptr);
            const qint64 end = m_clock.elapsed();
            m_longest = std::max(m_longest.load(), end - start);
            if (result == SQLITE_OK) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_writes.push_back(end);
            } else {
                ++m_failures;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    sqlite3 *m_db = nullptr;
    QElapsedTimer m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<qint64> m_writes;
    std::atomic<int> m_failures{0};
    std::atomic<qint64> m_longest{0};
};
