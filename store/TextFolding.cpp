#include "store/TextFolding.h"

#include <algorithm>

#include <QChar>
#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

namespace {

bool IsHangulSyllable(char32_t codePoint)
{
    return codePoint >= 0xAC00 && codePoint <= 0xD7A3;
}

// The kana voicing marks change a syllable into another one (か, が), unlike an accent.
bool IsDroppedMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing && c.unicode() != 0x3099 && c.unicode() != 0x309A;
}

QString WithoutMarks(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (!IsDroppedMark(c))
            kept += c;
    }
    return kept;
}

// One character folded the slow, sure way. Lower, upper, then lower case gives Unicode's full
// folding (ẞ to ß to SS to ss, final sigma to Σ to σ); compatibility forms are split before it
// (a Roman numeral Ⅻ becomes the capitals XII) and after it (İ lowers to i and a dot).
QString FoldCodePoint(char32_t codePoint)
{
    const QString alone = QString::fromUcs4(&codePoint, 1);
    if (IsHangulSyllable(codePoint))
        return alone;
    const QString cased = alone.normalized(QString::NormalizationForm_KD).toLower().toUpper().toLower();
    return WithoutMarks(cased.normalized(QString::NormalizationForm_KD));
}

// Whether a character folds to itself, told without folding it: true for most characters
// beyond the Basic Multilingual Plane (emoji, rare ideographs).
bool FoldsToItself(char32_t codePoint)
{
    return QChar::toLower(codePoint) == codePoint && QChar::toUpper(codePoint) == codePoint
        && QChar::decompositionTag(codePoint) == QChar::NoDecomposition
        && QChar::category(codePoint) != QChar::Mark_NonSpacing;
}

// The folded forms of 256 neighbouring UTF-16 units, made when a text first holds one of
// them: a table of all 65,536 would cost a short command such as a query from a mail
// program more than its search.
struct FoldedBlock {
    QString folded;
    std::array<quint16, 257> starts{};

    explicit FoldedBlock(char32_t first)
    {
        for (char32_t unit = first; unit < first + 256; ++unit) {
            starts[unit - first] = quint16(folded.size());
            const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
            folded += surrogate ? QString(QChar(char16_t(unit))) : FoldCodePoint(unit);
        }
        starts[256] = quint16(folded.size());
    }
    QStringView Of(char16_t unit) const
    {
        const quint16 start = starts[unit & 0xFF];
        return QStringView(folded).mid(start, starts[(unit & 0xFF) + 1] - start);
    }
};

// Threads may meet here (a search index built in the background): the first to store a block
// keeps it, a loser throws its copy away. Blocks live as long as the program.
const FoldedBlock &BlockOf(char16_t unit)
{
    static std::array<std::atomic<const FoldedBlock *>, 256> blocks{};
    std::atomic<const FoldedBlock *> &slot = blocks[unit >> 8];
    const FoldedBlock *block = slot.load(std::memory_order_acquire);
    if (block)
        return *block;
    const FoldedBlock *made = new FoldedBlock(char32_t(unit & 0xFF00));
    if (slot.compare_exchange_strong(block, made, std::memory_order_acq_rel))
        return *made;
    delete made;
    return *block;
}

void AppendFolded(QString &out, char32_t codePoint)
{
    if (FoldsToItself(codePoint))
        out += QString::fromUcs4(&codePoint, 1);
    else
        out += FoldCodePoint(codePoint);
}

// Each character of a text as a code point; a lone surrogate as itself.
template <typename Visit>
bool AllCodePoints(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!visit(codePoint))
            return false;
    }
    return true;
}

bool IsDigit(char32_t codePoint)
{
    return QChar::category(codePoint) == QChar::Number_DecimalDigit;
}

bool IsNumberSeparator(QChar c)
{
    return c.isSpace() || QStringView(u"+-()./").contains(c);
}

template <typename Digits>
bool SameNumber(Digits a, Digits b)
{
    const auto withoutLeadingZeros = [](Digits digits) {
        while (digits.startsWith('0'))
            digits = digits.sliced(1);
        return digits;
    };
    Digits shorter = withoutLeadingZeros(a);
    Digits longer = withoutLeadingZeros(b);
    if (shorter.size() > longer.size())
        std::swap(shorter, longer);
    return shorter.size() >= TextFolding::SameNumberMinDigits && longer.endsWith(shorter);
}

} // namespace

namespace TextFolding {

QString FoldedText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            out += QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendFolded(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            out += BlockOf(unit).Of(unit);
        }
    }
    return out;
}

void AppendFoldedUtf8(std::string &out, QByteArrayView utf8)
{
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    qsizetype i = 0;
    while (i < utf8.size()) {
        // A run of ASCII is copied whole and its capitals lowered where they landed.
        const qsizetype asciiStart = i;
        while (i < utf8.size() && isAscii(utf8[i]))
            ++i;
        const size_t landed = out.size();
        out.append(utf8.data() + asciiStart, size_t(i - asciiStart));
        for (auto c = out.begin() + qsizetype(landed); c != out.end(); ++c) {
            if (*c >= 'A' && *c <= 'Z')
                *c = char(*c + ('a' - 'A'));
        }
        if (i == utf8.size())
            break;
        // A character of several bytes holds no ASCII byte, so a run ends between characters.
        const qsizetype start = i;
        while (i < utf8.size() && !isAscii(utf8[i]))
            ++i;
        out += FoldedText(QString::fromUtf8(utf8.sliced(start, i - start))).toStdString();
    }
}

QString NumberDigits(QStringView text)
{
    QString digits;
    AllCodePoints(text, [&digits](char32_t codePoint) {
        if (IsDigit(codePoint))
            digits += QChar(char16_t(u'0' + QChar::digitValue(codePoint)));
        return true;
    });
    return digits;
}

bool IsNumberText(QStringView text)
{
    bool digit = false;
    const bool allOfANumber = AllCodePoints(text, [&digit](char32_t codePoint) {
        digit = digit || IsDigit(codePoint);
        return IsDigit(codePoint) || (codePoint <= 0xFFFF && IsNumberSeparator(QChar(char16_t(codePoint))));
    });
    return allOfANumber && digit;
}

bool IsNumberUtf8(QByteArrayView utf8)
{
    if (!std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return IsNumberText(QString::fromUtf8(utf8));
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return std::any_of(utf8.begin(), utf8.end(), isDigit)
        && std::all_of(utf8.begin(), utf8.end(), [&](char c) { return isDigit(c) || IsNumberSeparator(QChar(char16_t(c))); });
}

bool HasCountryPrefix(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const QString digits = NumberDigits(trimmed);
    if (trimmed.startsWith(u'+'))
        return !digits.isEmpty();
    return digits.size() > 2 && digits.startsWith(u"00");
}

bool SameNumberDigits(QStringView a, QStringView b)
{
    return SameNumber(a, b);
}

bool SameNumberDigits(QByteArrayView a, QByteArrayView b)
{
    return SameNumber(a, b);
}

} // namespace TextFolding
