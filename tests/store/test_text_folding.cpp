#include "store/TextFolding.h"
#include "tests/HostileValues.h"

#include <gtest/gtest.h>

using namespace TextFolding;

namespace {

struct FoldCase {
    const char16_t *text;
    const char16_t *folded;
};

// Pairs a person calls the same: letter case and accents by Unicode's rules, in every
// script, with the characters that fold to more than one and those that must stay apart.
const FoldCase FoldCases[] = {
    {u"José MÜLLER", u"jose muller"},
    {u"Jose\u0301", u"jose"},                          // the accent as a combining mark
    {u"Straße STRASSE Grüße", u"strasse strasse grusse"}, // ß as ss, both spellings one
    {u"\u1E9E", u"ss"},                                 // capital sharp s
    {u"ΟΔΥΣΣΕΥΣ Οδυσσεύς", u"οδυσσευσ οδυσσευσ"},       // final sigma, tonos
    {u"МОСКВА Ёлка", u"москва елка"},                   // Cyrillic capitals, ё
    {u"Øresund Åse Łódź", u"øresund ase łodz"},         // letters of their own stay so
    {u"ﬁle Ｆｕｌｌ １２", u"file full 12"},             // ligature, full width
    {u"İstanbul ıspanak", u"istanbul ispanak"},         // Turkish dotted and dotless i
    {u"北京 東京都", u"北京 東京都"},                   // ideographs as they are
    {u"ガギ ｶﾞ", u"\u30AB\u3099\u30AD\u3099 \u30AB\u3099"}, // kana keep their voicing
    {u"서울 Seoul", u"서울 seoul"},                     // Hangul syllables whole
    {u"😀 Ann 👍🏽", u"😀 ann 👍🏽"},                     // emoji untouched
    {u"%_*?[]\\'\"", u"%_*?[]\\'\""},                   // wildcards are characters
};

struct DigitsCase {
    const char16_t *text;
    const char16_t *digits;
    bool number;
    bool countryPrefix;
};

const DigitsCase DigitsCases[] = {
    {u"+49 (30) 1234-5678", u"4930 12345678", true, true},
    {u"0049 30/1234.5678", u"004930 12345678", true, true},
    {u"(555) 12 34", u"55512 34", true, false},
    {u"030 12345678", u"03012345678", true, false},
    {u"١٢٣٤٥٦٧", u"1234567", true, false}, // Arabic-Indic digits
    {u"１２３", u"123", true, false},       // full-width digits
    {u"Room 12", u"12", false, false},
    {u"+", u"", false, false},
    {u"- / .", u"", false, false},
    {u"x²", u"", false, false}, // a superscript is no digit of a number
};

} // namespace

TEST(TextFolding, FoldsCaseAndAccentsByUnicodesRules)
{
    for (const FoldCase &c : FoldCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(FoldedText(text), QString::fromUtf16(c.folded)) << text.toStdString();
        EXPECT_EQ(FoldedText(FoldedText(text)), FoldedText(text)) << "folding twice changes " << text.toStdString();
    }
}

TEST(TextFolding, HostileTextFoldsWholeAndStaysFolded)
{
    for (const QString &value : HostileValues()) {
        const QString folded = FoldedText(value);
        // Nothing of these folds to nothing, so a wrong step shows as a length change.
        EXPECT_GE(folded.size(), value.size() / 2) << value.left(40).toStdString();
        EXPECT_EQ(FoldedText(folded), folded) << value.left(40).toStdString();
    }
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("A") + QChar(0xDC00);
    EXPECT_EQ(FoldedText(lone), QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00));
}

// Folding UTF-8 straight gives what folding its text gives, also for bytes that are no UTF-8.
TEST(TextFolding, FoldsUtf8AsItsText)
{
    QList<QByteArray> texts;
    for (const FoldCase &c : FoldCases)
        texts << QString::fromUtf16(c.text).toUtf8();
    for (const QString &value : HostileValues())
        texts << value.toUtf8();
    texts << QByteArray("A\xC3") << QByteArray("\xC3" "A\xFF\xFE" "B\xE2\x82") << QByteArray("\xF0\x9F\x98" "Z");
    for (const QByteArray &text : texts) {
        std::string folded = "kept ";
        AppendFoldedUtf8(folded, text);
        EXPECT_EQ(folded, "kept " + FoldedText(QString::fromUtf8(text)).toStdString()) << text.left(40).toHex().toStdString();
    }
}

TEST(TextFolding, NumbersAreTheirDigits)
{
    for (const DigitsCase &c : DigitsCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(NumberDigits(text), QString::fromUtf16(c.digits).remove(u' ')) << text.toStdString();
        EXPECT_EQ(IsNumberText(text), c.number) << text.toStdString();
        EXPECT_EQ(HasCountryPrefix(text), c.countryPrefix) << text.toStdString();
    }
}

TEST(TextFolding, OneNumberInInternationalAndNationalForm)
{
    const struct {
        const char16_t *a;
        const char16_t *b;
        bool same;
    } cases[] = {
        {u"+49 30 12345678", u"030 12345678", true},
        {u"0049 30 12345678", u"030 12345678", true},
        {u"0049 30 12345678", u"+49 (30) 1234-5678", true},
        {u"+1 555 123 4567", u"555-123-4567", true},
        {u"+49 30 12345678", u"+33 30 12345678", false}, // another country
        {u"+49 30 12345678", u"030 12345679", false},
        {u"+49 30 123456", u"0123456", false},  // six digits in common are not enough
        {u"+49 30 1234567", u"1234567", true},  // seven are
        {u"000", u"0", false},
    };
    for (const auto &c : cases) {
        const QString a = NumberDigits(QString::fromUtf16(c.a));
        const QString b = NumberDigits(QString::fromUtf16(c.b));
        EXPECT_EQ(SameNumberDigits(a, b), c.same) << a.toStdString() << " " << b.toStdString();
        EXPECT_EQ(SameNumberDigits(b, a), c.same) << b.toStdString() << " " << a.toStdString();
    }
}
