/*
 * Checks how messages reach the user. WithFullStop adds a full stop unless the text already ends a
 * sentence. RunGuarded turns an escaped exception into one error box and lets later work go on.
 * ShowInfo, ShowError and AskQuestion each show a box with its own caption. In each test a
 * BoxRecorder collects the boxes and hands AskQuestion its answers in order.
 */
#include "desktop/ErrorReport.h"
#include "desktop/Errors.h"
#include "store/DatabaseError.h"
#include "store/Uni_Function.h"
#include "tests/Fixtures.h"

#include <gtest/gtest.h>

// Text ending in '.', '!', '?', '…', a full-width stop, ')' or '-' is kept as it is. Text ending
// in a letter, a digit or '/' gets a full stop, and an empty message stays empty.
TEST(ErrorReport, AppendsAFullStopOnlyWhereTheMessageEndsNoSentence)
{
    const struct {
        const char *message;
        const char *shown;
    } cases[] = {
        {"no such table: contacts", "no such table: contacts."},
        {"error 42", "error 42."},
        {"Done.", "Done."},
        {"Printing in progress!", "Printing in progress!"},
        {"Is the server on?", "Is the server on?"},
        {"Waiting for the keyring\u2026", "Waiting for the keyring\u2026"},
        {"\u8fde\u63a5\u5931\u8d25\u3002", "\u8fde\u63a5\u5931\u8d25\u3002"},
        {"\u670d\u52a1\u5668\uff1f", "\u670d\u52a1\u5668\uff1f"},
        {"\u5931\u8d25\uff01", "\u5931\u8d25\uff01"},
        {"\u00e9t\u00e9", "\u00e9t\u00e9."},
        {"(see above)", "(see above)"},
        {"a-", "a-"},
        {"a/", "a/."},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithFullStop(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

TEST(ErrorReport, TheGuardReportsAnEscapedErrorOnceAndCarriesOn)
{
    BoxRecorder boxes;
    bool after = false;
    // The throw must be caught inside RunGuarded, or the second call never runs and after stays
    // false.
    RunGuarded([] { throw DatabaseError(QStringLiteral("database is locked")); });
    RunGuarded([&] { after = true; });
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.At(0).kind, BoxKind::ErrorReport);
    EXPECT_EQ(boxes.At(0).caption, QStringLiteral("Pelmora"));
    // The box text is the exception's message with the full-stop rule applied.
    EXPECT_EQ(boxes.At(0).text, QStringLiteral("database is locked."));
    EXPECT_TRUE(after);
}

TEST(ErrorReport, TheGuardAlsoReportsWhatIsNoStandardException)
{
    BoxRecorder boxes;
    RunGuarded([] { throw 42; });
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Unknown error.")});
}

TEST(ErrorReport, TheThreeBoxesCarryTheirCaptionsAndAQuestionIsYesOrNo)
{
    BoxRecorder boxes;
    // Answers are taken in the order the questions are asked: q1 gets IDNO, q2 gets IDYES and q3
    // gets the value 2.
    boxes.answers = {IDNO, IDYES, 2};
    ShowInfo(QStringLiteral("i"));
    ShowError(QStringLiteral("e"));
    EXPECT_EQ(AskQuestion(QStringLiteral("q1")), IDNO);
    EXPECT_EQ(AskQuestion(QStringLiteral("q2")), IDYES);
    EXPECT_EQ(AskQuestion(QStringLiteral("q3")), IDNO) << "anything but Yes counts as No";
    // Two plain boxes and three questions make five, and the first three are one of each kind.
    ASSERT_EQ(boxes.boxes.size(), 5);
    EXPECT_EQ(boxes.At(0).caption, QStringLiteral("Information"));
    EXPECT_EQ(boxes.At(1).caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes.At(2).caption, QStringLiteral("Question"));
}
