#include "store/CellValue.h"
#include "store/TextOrder.h"
#include "tests/HostileValues.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Texts whose orders are easy to get wrong: letter case, a NUL inside (after which SQLite
// counts only the lengths in UTF-8), characters above U+FFFF against U+E000 to U+FFFF (two
// UTF-16 units against one, in the other order than UTF-8's bytes), accents, the characters
// between Z and a, a byte order mark, and the hostile values of the statement tests.
QList<QByteArray> TextsAsStored()
{
    QList<QString> texts = {
        QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("ANN"), QStringLiteral("ann b"), QStringLiteral("annb"),
        QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("["), QStringLiteral("_"), QStringLiteral("`"),
        QStringLiteral("z"), QStringLiteral("Z"), QStringLiteral("é"), QStringLiteral("É"), QStringLiteral("e\u0301"),
        QStringLiteral("\uE000"), QStringLiteral("\uFFFD"), QStringLiteral("\uFFFF"), QStringLiteral("😀"),
        QStringLiteral("😀x"), QStringLiteral("\U00010000"), QStringLiteral("\uFEFFAnn"), QStringLiteral("Ann\u00A0"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("z"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("A") + QChar(0) + QStringLiteral("bb"), QStringLiteral("a") + QChar(0) + QStringLiteral("é"),
        QStringLiteral("a") + QChar(0), QStringLiteral("a") + QChar(0) + QChar(0) + QChar(0),
        QStringLiteral("Annabelle Long"), QStringLiteral("Annabelle longer"), QStringLiteral("ANNABELLE LONG"),
    };
    texts << HostileValues();
    QList<QByteArray> stored;
    for (const QString &text : texts)
        stored << StoredBytes(text);
    return stored;
}

// How SQLite itself compares two texts under a collation.
class SqliteComparison {
public:
    explicit SqliteComparison(const char *collation)
    {
        sqlite3_open(":memory:", &m_db);
        const std::string sql = std::string("select (?1 > ?2 collate ") + collation + ") - (?1 < ?2 collate " + collation + ")";
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_statement, nullptr);
    }
    ~SqliteComparison()
    {
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    int operator()(const QByteArray &a, const QByteArray &b)
    {
        sqlite3_reset(m_statement);
        sqlite3_bind_text(m_statement, 1, a.constData(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_statement, 2, b.constData(), int(b.size()), SQLITE_STATIC);
        sqlite3_step(m_statement);
        return sqlite3_column_int(m_statement, 0);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

TEST(TextOrder, ComparesAsSqliteDoesUnderNocaseAndBinary)
{
    const QList<QByteArray> stored = TextsAsStored();
    SqliteComparison noCase("nocase");
    SqliteComparison binary("binary");
    for (const QByteArray &a : stored) {
        for (const QByteArray &b : stored) {
            const QString x = TextFromUtf8(a);
            const QString y = TextFromUtf8(b);
            ASSERT_EQ(Sign(TextOrder::CompareNoCase(x, y)), noCase(a, b)) << a.left(40).toHex().toStdString() << " "
                                                                          << b.left(40).toHex().toStdString();
            ASSERT_EQ(Sign(TextOrder::CompareBinary(x, y)), binary(a, b)) << a.left(40).toHex().toStdString() << " "
                                                                          << b.left(40).toHex().toStdString();
        }
    }
}

// A sort by heads first is only right if heads never disagree with the whole comparison,
// and texts whole in equal heads are equal.
TEST(TextOrder, HeadsThatDifferOrderAsTheWholeTexts)
{
    const QList<QByteArray> stored = TextsAsStored();
    for (const QByteArray &a : stored) {
        for (const QByteArray &b : stored) {
            const QString x = TextFromUtf8(a);
            const QString y = TextFromUtf8(b);
            const TextOrder::Head hx = TextOrder::NoCaseHead(x);
            const TextOrder::Head hy = TextOrder::NoCaseHead(y);
            if (hx.Compare(hy) == 0) {
                // Texts whole in equal heads are equal.
                if (TextOrder::WholeInHead(x) && TextOrder::WholeInHead(y)) {
                    ASSERT_EQ(TextOrder::CompareNoCase(x, y), 0) << a.toHex().toStdString() << " " << b.toHex().toStdString();
                }
                continue;
            }
            ASSERT_EQ(hx.Compare(hy), Sign(TextOrder::CompareNoCase(x, y)))
                << a.left(40).toHex().toStdString() << " " << b.left(40).toHex().toStdString();
        }
    }
}

// The list's search halves a list by name where its names' order under NOCASE is the order
// of their UTF-16 units with A to Z folded: texts without a NUL or characters above U+D000.
TEST(TextOrder, NocaseIsTheFoldedUnitOrderOfTextsItSaysItIs)
{
    const auto foldedUnits = [](QStringView a, QStringView b) {
        const auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? c.unicode() + 32 : c.unicode(); };
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (fold(a[i]) != fold(b[i]))
                return fold(a[i]) < fold(b[i]) ? -1 : 1;
        }
        return Sign(int(a.size() - b.size()));
    };
    const QList<QByteArray> stored = TextsAsStored();
    for (const QByteArray &a : stored) {
        for (const QByteArray &b : stored) {
            if (!TextOrder::NoCaseIsUnitOrder(a) || !TextOrder::NoCaseIsUnitOrder(b))
                continue;
            const QString x = TextFromUtf8(a);
            const QString y = TextFromUtf8(b);
            ASSERT_EQ(Sign(TextOrder::CompareNoCase(x, y)), foldedUnits(x, y))
                << a.left(40).toHex().toStdString() << " " << b.left(40).toHex().toStdString();
        }
    }
}
