#include "vcard/LineSource.h"

#include "desktop/Errors.h"

#include <QIODevice>

namespace {
constexpr qint64 ChunkBytes = 64 * 1024;
} // namespace

LineSource::LineSource(QIODevice &device)
    : m_device(device)
{
}

bool LineSource::Next()
{
    if (m_hasPeeked) {
        m_hasPeeked = false;
        std::swap(m_line, m_peeked);
        if (!m_peekedExists)
            return false;
    } else if (!readLine(m_line)) {
        return false;
    }
    ++m_number;
    return true;
}

const QByteArray *LineSource::Peek()
{
    if (!m_hasPeeked) {
        m_peekedExists = readLine(m_peeked);
        m_hasPeeked = true;
    }
    return m_peekedExists ? &m_peeked.text : nullptr;
}

bool LineSource::readLine(PhysicalLine &line)
{
    line.text.clear();
    line.tooLong = false;
    bool found = false;
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', m_pos);
        const qsizetype stop = end < 0 ? m_buffer.size() : end;
        const qsizetype room = MaxLineBytes - line.text.size();
        if (stop - m_pos > room)
            line.tooLong = true;
        line.text.append(m_buffer.constData() + m_pos, std::min(stop - m_pos, room));
        found = found || stop > m_pos;
        if (end >= 0) {
            m_pos = end + 1;
            found = true;
            break;
        }
        m_pos = stop;
        if (!fill())
            break;
    }
    if (line.text.endsWith('\r'))
        line.text.chop(1);
    return found;
}

bool LineSource::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    const qint64 got = m_device.read(chunk.data(), chunk.size());
    if (got < 0)
        throw PelmoraError(QStringLiteral("Cannot read the file: ") + m_device.errorString());
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    chunk.truncate(got);
    if (!m_started) {
        m_started = true;
        readByteOrderMark(chunk);
    }
    m_buffer += m_utf16.isValid() ? QString(m_utf16(chunk)).toUtf8() : chunk;
    return true;
}

// UTF-8's mark is dropped; UTF-16's chooses the decoder that turns the rest into UTF-8.
void LineSource::readByteOrderMark(QByteArray &chunk)
{
    if (chunk.startsWith("\xEF\xBB\xBF"))
        chunk.remove(0, 3);
    else if (chunk.startsWith("\xFF\xFE"))
        m_utf16 = QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Default);
    else if (chunk.startsWith("\xFE\xFF"))
        m_utf16 = QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Default);
}
