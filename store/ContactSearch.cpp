#include "store/ContactSearch.h"

#include "store/ContactIndex.h"
#include "store/ContactTable.h"
#include "store/TextFolding.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <limits>
#include <numeric>
#include <thread>
#include <cstring>

using namespace TextFolding;

namespace {

constexpr size_t NumberSegments = 6;

bool Contains(QByteArrayView haystack, const std::string &needle)
{
    if (needle.empty())
        return true;
    return memmem(haystack.data(), size_t(haystack.size()), needle.data(), needle.size()) != nullptr;
}

QByteArrayView NextSegment(QByteArrayView &rest)
{
    const auto *end = static_cast<const char *>(memchr(rest.data(), ContactIndex::FieldEnd, size_t(rest.size())));
    const qsizetype length = end ? end - rest.data() : rest.size();
    const QByteArrayView segment = rest.first(length);
    rest = rest.sliced(std::min(rest.size(), length + 1));
    return segment;
}

// The segment before rest's last FieldEnd, taken off rest: the folded fields read from the end.
QByteArrayView PreviousSegment(QByteArrayView &rest)
{
    rest.chop(1);
    const auto *end = static_cast<const char *>(memrchr(rest.data(), ContactIndex::FieldEnd, size_t(rest.size())));
    const qsizetype start = end ? end - rest.data() + 1 : 0;
    const QByteArrayView segment = rest.sliced(start);
    rest = rest.first(start);
    return segment;
}

// The fields whose digits follow the folded fields, in the field table's order.
const ContactField *NumberField(size_t number)
{
    for (const ContactField &field : ContactFields) {
        if (IsNumberField(field) && number-- == 0)
            return &field;
    }
    return nullptr;
}

// Each character of value as it folds, with the place in value it came from.
struct FoldedWithPlaces {
    QString folded;
    std::vector<qsizetype> places;
};

FoldedWithPlaces FoldWithPlaces(QStringView value)
{
    FoldedWithPlaces result;
    result.folded.reserve(value.size());
    result.places.reserve(size_t(value.size()));
    for (qsizetype i = 0; i < value.size();) {
        // ASCII folds to itself but for its capitals, without a string made for each.
        if (value[i].unicode() < 0x80) {
            result.folded += value[i].toLower();
            result.places.push_back(i++);
            continue;
        }
        const qsizetype length = value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate() ? 2 : 1;
        const QString folded = FoldedText(value.mid(i, length));
        result.folded += folded;
        result.places.insert(result.places.end(), size_t(folded.size()), i);
        i += length;
    }
    return result;
}

// How much of a long value is shown around what was found.
constexpr qsizetype ExcerptWidth = 48;

QString LabelOf(const ContactField &field)
{
    return QString::fromUtf8(*field.label ? field.label : field.printLabel);
}

} // namespace

QString OnOneLine(QStringView text)
{
    QString line = text.toString();
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line.simplified();
}

SearchText::SearchText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const QStringList words = IsNumberText(trimmed) ? QStringList{trimmed.toString()}
                                                    : trimmed.toString().split(QRegularExpression(QStringLiteral("\\s+")),
                                                                               Qt::SkipEmptyParts);
    // A word said twice is looked for once: a pasted page of them costs its different words.
    QSet<QString> seen;
    for (const QString &word : words) {
        const QString folded = FoldedText(word);
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        const QString digits = IsNumberText(word) ? NumberDigits(word) : QString();
        m_words.push_back({folded, folded.toStdString(), digits.toStdString()});
    }
    m_whole = FoldedText(trimmed).toStdString();
}

bool SearchText::Holds(QByteArrayView segment, const Word &word) const
{
    return Contains(segment, word.utf8) || (!word.digits.empty() && word.digits != word.utf8 && Contains(segment, word.digits));
}

// The same number written in another form as one of the six, whose digits end the folded
// fields.
bool SearchText::HoldsNumber(QByteArrayView folded, const Word &word) const
{
    QByteArrayView rest = folded;
    for (size_t n = 0; n < NumberSegments && !rest.isEmpty(); ++n) {
        if (SameNumberDigits(QByteArrayView(word.digits), PreviousSegment(rest)))
            return true;
    }
    return false;
}

bool SearchText::Found(QByteArrayView folded, const Word &word) const
{
    return Holds(folded, word) || (word.digits.size() >= size_t(SameNumberMinDigits) && HoldsNumber(folded, word));
}

SearchText::Rank SearchText::RankOf(QByteArrayView folded) const
{
    if (m_words.empty())
        return NotFound;
    for (const Word &word : m_words) {
        if (!Found(folded, word))
            return NotFound;
    }
    QByteArrayView rest = folded;
    const QByteArrayView name = NextSegment(rest);
    if (name.startsWith(QByteArrayView(m_whole)))
        return NameBegins;
    if (Contains(name, m_whole))
        return NameHolds;
    for (const Word &word : m_words) {
        if (!Holds(name, word))
            return OtherField;
    }
    return NameHolds;
}

const ContactField *SearchText::FieldFound(QByteArrayView folded) const
{
    std::array<QByteArrayView, std::size(ContactFields) + NumberSegments> segments;
    QByteArrayView rest = folded;
    for (QByteArrayView &segment : segments)
        segment = NextSegment(rest);
    const auto holdsAWord = [this](QByteArrayView segment) {
        return std::any_of(m_words.begin(), m_words.end(), [&](const Word &word) { return Holds(segment, word); });
    };
    size_t number = 0;
    for (size_t s = 1; s < std::size(ContactFields); ++s) {
        const bool isNumber = IsNumberField(ContactFields[s]);
        // A number kept as its digits alone is looked for in them where its text would stand.
        const QByteArrayView segment = isNumber && segments[s].isEmpty() ? segments[std::size(ContactFields) + number] : segments[s];
        number += isNumber ? 1 : 0;
        if (holdsAWord(segment))
            return &ContactFields[s];
    }
    for (size_t n = 0; n < NumberSegments; ++n) {
        const QByteArrayView digits = segments[std::size(ContactFields) + n];
        for (const Word &word : m_words) {
            if (!word.digits.empty() && (Contains(digits, word.digits) || SameNumberDigits(QByteArrayView(word.digits), digits)))
                return NumberField(n);
        }
    }
    return nullptr;
}

QString SearchText::Excerpt(QStringView value, qsizetype width) const
{
    const FoldedWithPlaces folded = FoldWithPlaces(value);
    qsizetype at = -1;
    for (const Word &word : m_words) {
        at = folded.folded.indexOf(word.folded);
        if (at >= 0)
            break;
    }
    if (at < 0 || value.size() <= width)
        return OnOneLine(value);
    const qsizetype place = folded.places[size_t(at)];
    const qsizetype start = std::clamp(place - width / 3, qsizetype(0), value.size() - width);
    QString excerpt = OnOneLine(value.mid(start, width));
    if (start > 0)
        excerpt.prepend(QStringLiteral("..."));
    if (start + width < value.size())
        excerpt.append(QStringLiteral("..."));
    return excerpt;
}

QString SearchText::FoundIn(QByteArrayView folded, const std::function<QString(const ContactField &)> &valueOf) const
{
    if (RankOf(folded) != OtherField)
        return QString();
    const ContactField *field = FieldFound(folded);
    return field ? LabelOf(*field) + u' ' + Excerpt(valueOf(*field), ExcerptWidth) : QString();
}

namespace {

// The contacts of order[begin, end) that text finds, in that order, one list for each rank;
// cut short once enough names begin with the text, which are then the first of all found.
using Ranked = std::array<std::vector<quint32>, SearchText::NotFound>;

Ranked RankSlice(const ContactIndex &index, const SearchText &text, const quint32 *begin, const quint32 *end, size_t enough,
                 const std::atomic<bool> *stop)
{
    Ranked ranked;
    for (const quint32 *i = begin; i != end; ++i) {
        // Asked now and then: another slice found what is wanted, and this one's finds go unused.
        if (stop && (i - begin) % 1024 == 0 && stop->load(std::memory_order_relaxed))
            break;
        const SearchText::Rank rank = text.RankOf(index.Folded(*i));
        if (rank == SearchText::NotFound)
            continue;
        ranked[rank].push_back(*i);
        if (rank == SearchText::NameBegins && ranked[rank].size() >= enough)
            break;
    }
    return ranked;
}

std::vector<quint32> Joined(const std::vector<Ranked> &parts)
{
    std::vector<quint32> found;
    for (size_t rank = 0; rank < size_t(SearchText::NotFound); ++rank) {
        for (const Ranked &part : parts)
            found.insert(found.end(), part[rank].begin(), part[rank].end());
    }
    return found;
}

// The list's order: by name, which is the index's own (made in byNameOrder), or the table's.
const std::vector<quint32> &OrderOf(const ContactIndex &index, bool byName, std::vector<quint32> &byNameOrder)
{
    if (!byName)
        return index.TableOrder();
    byNameOrder.resize(size_t(index.size()));
    std::iota(byNameOrder.begin(), byNameOrder.end(), 0u);
    return byNameOrder;
}

// Fewer contacts than this are looked through on the caller's thread: a thread costs more.
constexpr size_t SliceMinimum = 20000;
constexpr size_t All = std::numeric_limits<size_t>::max();

} // namespace

// The contacts are looked through in slices, one on each core, and the slices' finds joined
// in order, so that a keystroke over a million contacts costs a fraction of one pass. Names
// enough found in the first slice make the others stop.
FirstContacts FindFirstContacts(const ContactIndex &index, const SearchText &text, bool byName, size_t wanted)
{
    std::vector<quint32> byNameOrder;
    const std::vector<quint32> &order = OrderOf(index, byName, byNameOrder);
    const size_t slices = std::clamp<size_t>(order.size() / SliceMinimum, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<bool> stop{false};
    std::vector<std::future<Ranked>> others;
    for (size_t s = 1; s < slices; ++s) {
        others.push_back(std::async(std::launch::async, RankSlice, std::cref(index), std::cref(text),
                                    order.data() + order.size() * s / slices, order.data() + order.size() * (s + 1) / slices, All, &stop));
    }
    std::vector<Ranked> parts;
    parts.push_back(RankSlice(index, text, order.data(), order.data() + order.size() / slices, wanted, nullptr));
    const bool early = parts.front()[SearchText::NameBegins].size() >= wanted;
    stop = early;
    for (std::future<Ranked> &other : others)
        parts.push_back(other.get());
    if (early)
        return {std::move(parts.front()[SearchText::NameBegins]), false};
    return {Joined(parts), true};
}

std::vector<quint32> FindContacts(const ContactIndex &index, const SearchText &text, bool byName)
{
    return FindFirstContacts(index, text, byName, All).found;
}
