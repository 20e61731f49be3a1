#pragma once

#include <QStringView>
#include <QtGlobal>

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

// The first eight characters of a text as two numbers whose order never contradicts
// CompareNoCase: texts whose heads differ compare as their heads do; texts with equal heads
// are to be compared whole. Sorting by heads first spares most whole comparisons.
struct Head {
    quint64 first = 0;
    quint64 second = 0;
    bool operator==(const Head &other) const { return first == other.first && second == other.second; }
    bool operator<(const Head &other) const
    {
        return first != other.first ? first < other.first : second < other.second;
    }
};
Head NoCaseHead(QStringView text);

} // namespace TextOrder
