/*
 * Checks the printer text device's layout against a recording printer whose fixed metrics make
 * each drawn piece's page and position exact. Each layout case prints its lines as one job and
 * compares every recorded piece. A second test checks that Open during a job throws and leaves
 * that job running. A last test prints huge, tab-filled, form-feed-filled and mixed-script values
 * and checks that every character comes out once, inside the page, and that the job ends.
 */
#include "print/PrinterTextDevice.h"
#include "tests/PrintRecorder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The recording surface's metrics: every UTF-16 unit 10 wide, text and cell 20 high, so a
// line with text advances by 22, an empty line by 20, and tab stops lie at multiples of 80.

namespace {

using Text = PrintRecord::Text;

// A row of the table: the page size, the lines of one job, and each expected piece as its page
// counted from 1, its top-left corner and its string; charWidth also spaces the tab stops.
struct LayoutCase {
    const char *name;
    QSize page;
    QStringList lines; // each written as a line
    QList<Text> drawn;
    int charWidth = FixedMetricsSurface::CharWidth;
};

// Opens, writes each line and closes, so each call is one job; the RecordingPrinter must be built
// first for its record to hold the result.
void PrintLines(const QStringList &lines)
{
    PrinterTextDevice &printer = Printer();
    printer.Open();
    for (const QString &line : lines)
        printer.WriteLine(line);
    printer.Close();
}

const QList<LayoutCase> &LayoutCases()
{
    // Worked widths at 10 per unit: a 200-wide page holds 20 units, so 25 letters split 20 and 5.
    // At 195, 19 letters take 190 and xy would reach 210, so it moves down. At 30, an emoji's two
    // units, or e with its accent, take 20, so neither fits after ab. Tabs go to the next multiple
    // of 80 beyond x + 1: x 20 gives 80 and x 80 gives 160, while on a 200-wide page x 170 gives
    // 240, past the edge.
    static const QList<LayoutCase> cases = {
        {"a value wider than the page breaks at the last character that fits",
         {200, 1000},
         {"abcdefghijklmnopqrstuvwxy"},
         {{1, {0, 0}, "abcdefghijklmnopqrst"}, {1, {0, 22}, "uvwxy"}}},
        {"a run that does not fit beside earlier text starts on the next line",
         {195, 1000},
         {"abcdefghijklmnopqrs\rxy"},
         {{1, {0, 0}, "abcdefghijklmnopqrs"}, {1, {0, 22}, "xy"}}},
        {"a character wider than the page stands alone on its line",
         {5, 1000},
         {"ab"},
         {{1, {0, 0}, "a"}, {1, {0, 22}, "b"}}},
        {"a character is never split, neither a surrogate pair nor a letter and its accent",
         {30, 1000},
         {QString::fromUtf8("ab\U0001F600c"), QString::fromUtf8("abe\u0301f")},
         {{1, {0, 0}, "ab"},
          {1, {0, 22}, QString::fromUtf8("\U0001F600c")},
          {1, {0, 44}, "ab"},
          {1, {0, 66}, QString::fromUtf8("e\u0301f")}}},
        {"an address of three lines goes on at the left edge",
         {1000, 1000},
         {"    Address:1 Main St\r\nFlat 2\r\nTown", "    Home 1:"},
         {{1, {0, 0}, "    Address:1 Main St"},
          {1, {0, 22}, "Flat 2"},
          {1, {0, 44}, "Town"},
          {1, {0, 66}, "    Home 1:"}}},
        {"a carriage return only ends the run",
         {1000, 1000},
         {"ab\rcd"},
         {{1, {0, 0}, "ab"}, {1, {20, 0}, "cd"}}},
        {"a tab moves to the next multiple of eight average widths beyond x + 1",
         {1000, 1000},
         {"ab\tcd", "abcdefg\tX", "abcdefgh\tY", "\tZ"},
         {{1, {0, 0}, "ab"},
          {1, {80, 0}, "cd"},
          {1, {0, 22}, "abcdefg"},
          {1, {80, 22}, "X"},
          {1, {0, 44}, "abcdefgh"},
          {1, {160, 44}, "Y"},
          {1, {80, 66}, "Z"}}},
        {"a tab just before a tab stop goes on to the stop after it",
         {1000, 1000},
         {"1234567\tZ"},
         {{1, {0, 0}, "1234567"}, {1, {16, 0}, "Z"}},
         1}, // characters 1 wide: the stops lie at multiples of 8, and x reaches 7
        {"a tab past the right edge ends the line",
         {200, 1000},
         {"abcdefghijklmnopq\tZ"},
         {{1, {0, 0}, "abcdefghijklmnopq"}, {1, {0, 22}, "Z"}}},
        {"a form feed starts a new page at the top left corner",
         {1000, 1000},
         {"one\ftwo", "three"},
         {{1, {0, 0}, "one"}, {2, {0, 0}, "two"}, {2, {0, 22}, "three"}}},
        {"the page breaks after a text line that leaves less than two of its heights",
         {1000, 100},
         {"1", "2", "3", "4"},
         {{1, {0, 0}, "1"}, {1, {0, 22}, "2"}, {1, {0, 44}, "3"}, {2, {0, 0}, "4"}}},
        {"a long value breaks the page where one of its lines ends",
         {30, 100},
         {"abcdefghijkl"},
         {{1, {0, 0}, "abc"}, {1, {0, 22}, "def"}, {1, {0, 44}, "ghi"}, {2, {0, 0}, "jkl"}}},
        {"the page breaks after an empty line only below the printable area",
         {1000, 100},
         {"a", "", "", "", "", "b"},
         {{1, {0, 0}, "a"}, {2, {0, 0}, "b"}}},
        {"empty lines fill the page down to its bottom edge",
         {1000, 100},
         {"", "", "", "", "a"},
         {{1, {0, 80}, "a"}}},
        {"text that would reach below the printable area starts the next page",
         {1000, 100},
         {"", "", "", "", "", "\ta"},
         {{2, {80, 0}, "a"}}},
    };
    return cases;
}

} // namespace

TEST(PrinterTextDeviceTest, LaysTextOutByTheLineRules)
{
    // Vertical traces on a 100-high page: a text line advances 22, so after the third line y is 66
    // and only 34 remain, under 40, and the fourth goes to page 2. Empty lines advance 20, so
    // after a and four of them y is 102, below the area, while four alone leave y at 80 and a
    // 20-high text still ends at 100.
    for (const LayoutCase &layout : LayoutCases()) {
        SCOPED_TRACE(layout.name);
        RecordingPrinter printer(layout.page, layout.charWidth);
        PrintLines(layout.lines);
        EXPECT_EQ(printer.record.texts, layout.drawn);
        EXPECT_EQ(printer.record.jobsEnded, 1);
    }
}

TEST(PrinterTextDeviceTest, ASecondJobIsRefusedWhileOneIsOpenAndTheFirstGoesOn)
{
    RecordingPrinter printer(QSize(1000, 1000));
    PrinterTextDevice &device = Printer();
    device.Open();
    device.WriteLine(QStringLiteral("first"));
    try {
        device.Open();
        ADD_FAILURE() << "a second job was begun";
    } catch (const PrinterError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Printing in progress"));
    }
    // The refused Open leaves the first job as it was, so second follows first on page 1 and only
    // one job is counted.
    EXPECT_TRUE(device.IsOpen());
    device.WriteLine(QStringLiteral("second"));
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(printer.record.jobsBegun, 1);
    EXPECT_EQ(printer.record.texts, (QList<Text>{{1, {0, 0}, "first"}, {1, {0, 22}, "second"}}));

    // The next job starts over at the top left corner of its first page.
    PrintLines({QStringLiteral("\fagain")});
    // The leading form feed puts the new job's text at the top of its page 2, and the record holds
    // only this job's texts while jobsBegun keeps counting.
    EXPECT_EQ(printer.record.jobsBegun, 2);
    EXPECT_EQ(printer.record.texts, (QList<Text>{{2, {0, 0}, "again"}}));
}

// Hostile values are printed whole by the same rules: every character drawn once, in order,
// every piece within the page, and the job ends.
TEST(PrinterTextDeviceTest, PrintsHostileValuesWholeWithoutHanging)
{
    // A 400-wide page holds 40 units, and a 1000-high one holds 44 text lines, since the page
    // breaks once under 40 remain after a line: 100000 letters make 2500 lines and 57 pages. With
    // only tabs, five reach 80, 160, 240, 320 and 400 and the sixth ends the line, so 5000 tabs
    // make 834 lines and 17 pages; a pages of 0 skips the count.
    const QSize page(400, 1000);
    const struct {
        const char *name;
        QString value;
        int pages;
    } cases[] = {
        {"thousands of characters", QString(100000, QLatin1Char('x')), 100000 / 40 / 44 + 1},
        // Six tabs fill a line that holds nothing else; 51 such lines fill a page.
        {"full of tabs", QString(5000, QLatin1Char('\t')) + QStringLiteral("end"), 17},
        {"full of form feeds", QStringLiteral("a\f").repeated(3000), 3001},
        {"an address of hundreds of lines", QStringLiteral("line\r\n").repeated(500), 500 / 44 + 1},
        {"text in any script",
         QString::fromUtf8("Ελληνικά русский 中文字符 العربية עברית हिन्दी 한국어 \U0001F600\u200B\u0301").repeated(200), 0},
    };
    for (const auto &hostile : cases) {
        SCOPED_TRACE(hostile.name);
        RecordingPrinter printer(page);
        PrintLines({hostile.value});
        QString drawn;
        for (const Text &text : printer.record.texts) {
            drawn += text.text;
            EXPECT_LE(text.at.x() + text.text.size() * FixedMetricsSurface::CharWidth, page.width())
                << text.text.toStdString();
            EXPECT_LE(text.at.y() + FixedMetricsSurface::TextHeight, page.height());
        }
        QString expected = hostile.value;
        // Control characters are spent on layout, not drawn, so joining the pieces in order must
        // give the value without them.
        expected.remove(QRegularExpression(QStringLiteral("[\t\n\f\r]")));
        EXPECT_EQ(drawn, expected);
        if (hostile.pages > 0) {
            EXPECT_EQ(printer.record.pages, hostile.pages);
        }
        EXPECT_EQ(printer.record.jobsEnded, 1);
    }
}
