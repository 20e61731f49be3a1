#include "store/TextOrder.h"

#include <algorithm>

namespace {

// A UTF-16 unit as a number in code point order: surrogates, which stand for code points
// above U+FFFF, come after U+E000 to U+FFFF, whose units are larger. Valid text only.
char16_t InCodePointOrder(char16_t unit)
{
    if (unit < 0xD800)
        return unit;
    return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
}

char16_t FoldedInCodePointOrder(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : InCodePointOrder(unit);
}

int Sign(qsizetype difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

qsizetype Utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // A surrogate pair is four bytes, two for each of its units.
        bytes += unit < 0x80 ? 1 : ((unit < 0x800 || c.isSurrogate()) ? 2 : 3);
    }
    return bytes;
}

// The first difference of two texts, unit by unit as Order takes them. Where NulEnds, a
// NUL in both at the same place ends the comparison, after which only the lengths in UTF-8
// count. Otherwise, where one begins the other, equal beginnings are as long in UTF-8 as in
// units.
template <char16_t (*Order)(char16_t), bool NulEnds>
int Compare(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = Order(a[i].unicode());
        const char16_t y = Order(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
        if (NulEnds && x == 0)
            return Sign(Utf8Length(a) - Utf8Length(b));
    }
    return Sign(a.size() - b.size());
}

} // namespace

namespace TextOrder {

int CompareNoCase(QStringView a, QStringView b)
{
    return Compare<FoldedInCodePointOrder, true>(a, b);
}

int CompareBinary(QStringView a, QStringView b)
{
    return Compare<InCodePointOrder, false>(a, b);
}

// A text that ends, and anything after a NUL, counts as zeros: less than any character, and
// equal for texts that CompareNoCase tells apart by their lengths alone.
Head NoCaseHead(QStringView text)
{
    Head head;
    for (qsizetype i = 0; i < std::min(text.size(), Head::Units); ++i) {
        const quint64 unit = FoldedInCodePointOrder(text[i].unicode());
        if (unit == 0)
            break;
        head.parts[size_t(i / 4)] |= unit << (16 * (3 - i % 4));
    }
    return head;
}

bool NoCaseIsUnitOrder(QByteArrayView utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c != 0 && static_cast<unsigned char>(c) < 0xED; });
}

bool WholeInHead(QStringView text)
{
    return text.size() <= Head::Units && !text.contains(QChar(0));
}

} // namespace TextOrder
