#include "vcard/LineSource.h"

#include "desktop/Errors.h"
#include "store/CellValue.h"

#include <QFileDevice>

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
    line.text.resize(0); // keeps its room for the next line
    line.tooLong = false;
    line.bytes = 0;
    bool found = false;
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', m_pos);
        const qsizetype stop = end < 0 ? m_buffer.size() : end;
        const qsizetype room = MaxLineBytes - line.text.size();
        if (stop - m_pos > room)
            line.tooLong = true;
        line.text.append(m_buffer.constData() + m_pos, std::min(stop - m_pos, room));
        line.bytes += stop - m_pos;
        found = found || stop > m_pos;
        if (end >= 0) {
            m_pos = end + 1;
            ++line.bytes;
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

// Reads until the buffer holds something or the file ends: a piece may bring nothing new,
// as a first piece that is only a byte-order mark. The buffer keeps its room from one piece
// to the next.
bool LineSource::fill()
{
    m_buffer.resize(0);
    m_pos = 0;
    while (!m_atEnd && m_buffer.isEmpty()) {
        m_buffer.resize(ChunkBytes);
        const qint64 got = m_device.read(m_buffer.data(), ChunkBytes);
        if (got < 0) {
            const auto *file = qobject_cast<const QFileDevice *>(&m_device);
            throw PelmoraError(FileFailure("read", file ? file->fileName() : QString(), m_device.errorString()));
        }
        m_buffer.resize(got);
        if (!m_started) {
            m_started = true;
            readByteOrderMark();
        }
        m_atEnd = got == 0;
        if (m_utf16.isValid())
            m_buffer = fromUtf16(m_buffer, m_atEnd);
    }
    return !m_buffer.isEmpty();
}

// A pair of surrogates may be cut apart by the end of a piece: the high one waits for the
// next piece. Any surrogate that is still alone after that cannot be UTF-8.
QByteArray LineSource::fromUtf16(const QByteArray &chunk, bool last)
{
    QString text = std::exchange(m_highSurrogate, QString()) + m_utf16(chunk);
    if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
        m_highSurrogate = text.back();
        text.chop(1);
    }
    return WellFormedUtf8(text);
}

// UTF-8's mark is dropped; UTF-16's chooses the decoder that turns the rest into UTF-8.
void LineSource::readByteOrderMark()
{
    if (m_buffer.startsWith("\xEF\xBB\xBF"))
        m_buffer.remove(0, 3);
    else if (m_buffer.startsWith("\xFF\xFE"))
        m_utf16 = QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Default);
    else if (m_buffer.startsWith("\xFE\xFF"))
        m_utf16 = QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Default);
}
