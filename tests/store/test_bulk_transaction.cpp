#include "store/BulkTransaction.h"
#include "store/SqlStatement.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "tests/Fixtures.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

void InsertContact(const QString &key)
{
    ExecQuery(DM_Main->qry_Pub, BindTexts(Statements::InsertImported, {key, key, {}, {}, {}, {}}));
}

} // namespace

// Other programs see the rows once a quarter second has passed or the transaction commits;
// what was never committed is rolled back.
TEST(BulkTransaction, CommitsWhenAQuarterSecondHasPassedAndWhenAsked)
{
    const ContactsFolder folder;
    const auto module = OpenDataModule(folder);
    {
        BulkTransaction transaction(DM_Main->connectionName());
        InsertContact(QStringLiteral("K1"));
        EXPECT_TRUE(folder.Rows().isEmpty());
        QThread::msleep(300);
        EXPECT_TRUE(transaction.CommitIfDue());
        EXPECT_EQ(folder.Rows().size(), 1);
        InsertContact(QStringLiteral("K2"));
        transaction.Commit();
        EXPECT_EQ(folder.Rows().size(), 2);
    }
    {
        BulkTransaction abandoned(DM_Main->connectionName());
        InsertContact(QStringLiteral("K3"));
    }
    EXPECT_EQ(folder.Rows().size(), 2);
    InsertContact(QStringLiteral("K4")); // the connection is out of every transaction
    EXPECT_EQ(folder.Rows().size(), 3);
}
