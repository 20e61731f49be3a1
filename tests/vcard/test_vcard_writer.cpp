/*
 * Checks the bytes the vCard writer produces: long lines folded to at most 75 octets, each ending
 * in CR LF and never splitting a UTF-8 character; separators and line breaks escaped inside
 * values; groups and quoted parameter values; and a leading U+FEFF kept through a write and a
 * read. Each test builds properties and writes them with WrittenCard. It then either compares the
 * exact bytes or reads the card back with OnlyCard.
 */
#include "tests/Fixtures.h"
#include "tests/VCardFiles.h"

#include <gtest/gtest.h>

namespace {

// A NOTE property with a single component, so the written value is the text alone.
VCardProperty Note(const QString &text)
{
    VCardProperty note;
    note.name = QStringLiteral("NOTE");
    note.components = {text};
    return note;
}

} // namespace

// Lines of one-, two-, three- and four-octet characters, and of escapes, each folded at
// every place it can be.
TEST(VCardWriter, FoldsAt75OctetsWithoutSplittingACharacter)
{
    // Prefixing 0 to 3 hyphens moves every character one octet further along, so each octet of a
    // two-, three- or four-octet character lands on the fold point in some run.
    const QString texts[] = {QString(200, u'x'), QString::fromUtf8("é").repeated(120), QString::fromUtf8("€").repeated(90),
                             QString::fromUtf8("😀").repeated(70), QString::fromUtf8("a€😀é;\\,\n").repeated(30)};
    for (const QString &text : texts) {
        for (int shift = 0; shift < 4; ++shift) {
            const QString shifted = QString(shift, u'-') + text;
            const QByteArray file = WrittenCard({Note(shifted)});
            // After the final CR LF, splitting on LF leaves one empty piece; every other piece
            // must end in CR.
            const QList<QByteArray> lines = file.split('\n');
            EXPECT_TRUE(lines.last().isEmpty());
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                const QByteArray &line = lines.at(i);
                ASSERT_TRUE(line.endsWith('\r'));
                // The CR is not counted: 75 octets of content plus CR make a 76-byte piece.
                EXPECT_LE(line.size() - 1, 75) << line.toStdString();
                // A line cut inside a character is not valid UTF-8, so decoding and re-encoding it
                // gives different bytes.
                EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line) << "a character was split: " << line.toStdString();
            }
            // Unfolding and unescaping must restore the shifted text exactly.
            EXPECT_EQ(OnlyCard(file).properties.value(1).Text(), shifted);
        }
    }
}

TEST(VCardWriter, EscapesEveryCharacterThatWouldEndOrSplitAValue)
{
    VCardProperty address;
    address.name = QStringLiteral("ADR");
    // The empty first component still writes its semicolon. CR LF, a lone LF and a lone CR each
    // become one \n, as the expected bytes show.
    address.components = {QString(), QStringLiteral("a;b"), QStringLiteral("c,d\\e\r\nf\ng\rh")};
    EXPECT_EQ(WrittenCard({address}),
              QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nADR:;a\\;b;c\\,d\\\\e\\nf\\ng\\nh\r\nEND:VCARD\r\n"));
}

TEST(VCardWriter, WritesGroupsAndQuotesParameterValuesThatNeedIt)
{
    VCardProperty telephone;
    telephone.group = QStringLiteral("item1");
    telephone.name = QStringLiteral("TEL");
    // Several values of one parameter are joined with commas; a value holding a colon or a
    // semicolon is written in quotes.
    telephone.parameters.insert(QStringLiteral("TYPE"), {QStringLiteral("WORK"), QStringLiteral("VOICE")});
    telephone.parameters.insert(QStringLiteral("X-NOTE"), {QStringLiteral("a:b;c")});
    telephone.components = {QStringLiteral("1")};
    EXPECT_EQ(WrittenCard({telephone}),
              QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nitem1.TEL;TYPE=WORK,VOICE;X-NOTE=\"a:b;c\":1\r\nEND:VCARD\r\n"));
}

// Qt's own UTF-8 reading would take a leading U+FEFF for a mark of the encoding and drop it.
TEST(VCardWriter, ALeadingByteOrderMarkInAValueIsWrittenAndReadBack)
{
    const QString text = QString(QChar(0xFEFF)) + QStringLiteral("Ann");
    const QByteArray file = WrittenCard({Note(text)});
    // The three bytes of U+FEFF must come directly after the colon, not dropped as a mark of the
    // encoding.
    EXPECT_TRUE(file.contains("NOTE:\xEF\xBB\xBF" "Ann\r\n"));
    EXPECT_EQ(OnlyCard(file).properties.value(1).Text(), text);
}
