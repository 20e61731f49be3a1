#pragma once

#include <QByteArray>
#include <QStringDecoder>

class QIODevice;

// The physical lines of a file, read piece by piece so that memory stays small however
// large the file is. Lines end in LF or CR LF. A byte-order mark at the start is dropped;
// a file in UTF-16 is handed on as UTF-8, a lone surrogate in it as U+FFFD.
class LineSource {
public:
    // A longer line is cut here; the rest of it is skipped.
    static constexpr qsizetype MaxLineBytes = 4 * 1024 * 1024;

    explicit LineSource(QIODevice &device);

    // Moves to the next line; false at the end of the file. Throws PelmoraError with the
    // system's reason when the file cannot be read.
    bool Next();
    const QByteArray &Line() const { return m_line.text; }
    bool LineTooLong() const { return m_line.tooLong; }
    // How many bytes the current line took in the file, its end and what was cut off included.
    qint64 LineBytes() const { return m_line.bytes; }
    // The current line's number, from 1.
    qint64 LineNumber() const { return m_number; }
    // The line after the current one, left to be read; null at the end of the file.
    const QByteArray *Peek();

private:
    struct PhysicalLine {
        QByteArray text;
        bool tooLong = false;
        qint64 bytes = 0;
    };
    bool readLine(PhysicalLine &line);
    bool fill();
    void readByteOrderMark();
    QByteArray fromUtf16(const QByteArray &chunk, bool last);

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_started = false;
    QStringDecoder m_utf16;
    QString m_highSurrogate; // the last unit of a piece of UTF-16, whose pair may follow
    PhysicalLine m_line;
    PhysicalLine m_peeked;
    bool m_hasPeeked = false;
    bool m_peekedExists = false;
    qint64 m_number = 0;
};
