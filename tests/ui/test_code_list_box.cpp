#include "tests/Fixtures.h"
#include "ui/main/CodeListBox.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

void Fill(TCodeListBox &list, const QStringList &items)
{
    QStringList codes;
    for (int i = 0; i < items.size(); ++i)
        codes << QStringLiteral("K%1").arg(i);
    list.Reload(items, codes);
}

// Names in the database's case-blind order: "_" sorts before the letters, a blank before
// them too, a shorter name before a longer one it begins, and letters outside A to Z after z.
const QStringList InNameOrder = {QStringLiteral("_under"), QStringLiteral("Abe"),   QStringLiteral("abel"),
                                 QStringLiteral("Ann"),    QStringLiteral("ann b"), QStringLiteral("Anna"),
                                 QStringLiteral("Bob"),    QStringLiteral("zed"),   QStringLiteral("Ähm")};

} // namespace

TEST(CodeListBox, PrefixFindsTheFirstItemInListOrderWhetherSortedOrNot)
{
    QStringList reversed = InNameOrder;
    std::reverse(reversed.begin(), reversed.end());
    const struct {
        const char *prefix;
        int sorted;
        int unsorted;
    } cases[] = {
        {"a", 1, 3},     {"ABEL", 2, 6},   {"ann", 3, 3},  {"ANNA", 5, 3},  {"ann ", 4, 4}, {"_", 0, 8},
        {"b", 6, 2},     {"c", -1, -1},    {"Ä", 8, 0},    {"ä", -1, -1},   {"zedd", -1, -1}, {"Zed", 7, 1},
        {"annabel", -1, -1},
    };
    TCodeListBox sorted;
    TCodeListBox unsorted;
    Fill(sorted, InNameOrder);
    Fill(unsorted, reversed);
    for (const auto &c : cases) {
        const QString prefix = QString::fromUtf8(c.prefix);
        EXPECT_EQ(sorted.IndexOfPrefix(prefix), c.sorted) << c.prefix;
        EXPECT_EQ(unsorted.IndexOfPrefix(prefix), c.unsorted) << c.prefix;
    }
}

TEST(CodeListBox, ACodeIsFoundIgnoringLetterCaseAtItsFirstEntry)
{
    TCodeListBox list;
    list.Reload(QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Carl")},
                QStringList{QStringLiteral("key-b"), QStringLiteral("Key-A"), QStringLiteral("key-a")});
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("key-a")), 1) << "Key-A comes first";
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("KEY-A")), 1);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("KEY-B")), 0);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("key-c")), -1);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("key")), -1) << "a code is equal, not a prefix";
}
