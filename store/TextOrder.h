#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <array>

// The orders in which SQLite compares text, computed on the program's own copies of the
// texts, so that a row can be placed in a list as the engine would place it. They hold for
// text that SQLite holds as valid UTF-8; a text that was not is to be left to the engine.
namespace TextOrder {

// The NOCASE collation: the letters A to Z as a to z, every other character by its code
// point (as UTF-8's bytes compare). A NUL in both texts at the same place ends the
// comparison, after which only the two texts' lengths in UTF-8 count.
int CompareNoCase(QStringView a, QStringView b);

// The BINARY collation: code points, as UTF-8's bytes compare.
int CompareBinary(QStringView a, QStringView b);

// The first sixteen characters of a text as four numbers whose order never contradicts
// CompareNoCase: texts whose heads differ compare as their heads do; texts with equal heads
// are to be compared whole, unless both are whole in their heads (Whole()). Sorting by heads
// spares most whole comparisons, which read the texts.
struct Head {
    static constexpr qsizetype Units = 16;
    std::array<quint64, 4> parts{};
    // Less than 0, 0 or more than 0, as other is before, equal to or after this.
    int Compare(const Head &other) const
    {
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i] != other.parts[i])
                return parts[i] < other.parts[i] ? -1 : 1;
        }
        return 0;
    }
};
Head NoCaseHead(QStringView text);
// Whether NOCASE orders a text as its UTF-16 units with A to Z folded do: a text without a
// NUL and with no character from U+D000 up, read as the bytes of its UTF-8.
bool NoCaseIsUnitOrder(QByteArrayView utf8);

// Whether a text's head holds all of it: texts whole in equal heads are equal under
// CompareNoCase.
bool WholeInHead(QStringView text);

} // namespace TextOrder
