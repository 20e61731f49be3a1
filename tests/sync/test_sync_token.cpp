// Whether a sync may store the token it reached, from what it met on the way, and the
// version of the sync's own tables.
#include "store/DatabaseError.h"
#include "store/Uni_DM.h"
#include "sync/SyncState.h"
#include "sync/SyncToken.h"
#include "tests/Fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Reason = TokenReason;

struct TokenCase {
    const char *name;
    std::vector<Reason> met;
    bool stored; // the token reached last is stored; otherwise none is
};

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, StoresTheLastTokenReachedUnlessAReasonKeepsTheOldOne)
{
    const TokenCase &c = GetParam();
    SyncToken token;
    token.Reach(QStringLiteral("read"));
    for (const Reason reason : c.met)
        token.Meet(reason);
    token.Reach(QStringLiteral("after-writes"));
    EXPECT_EQ(token.ToStore(), c.stored ? std::optional<QString>(QStringLiteral("after-writes")) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenTable,
    ::testing::Values(
        TokenCase{"NothingMet", {}, true},
        // Remembered, so the next sync needs no old token to find them.
        TokenCase{"AnUnreadableEntryRemembered", {Reason::EntrySkipped}, true},
        TokenCase{"AnEntryOutsideTheBook", {Reason::OutsideBook, Reason::OutsideBook}, true},
        TokenCase{"AnotherDevicesChangeWhileWriting", {Reason::ChangedWhileWriting}, true},
        // Only the old token brings them back.
        TokenCase{"ACardLeftOutOfTheAnswer", {Reason::CardUnanswered}, false},
        TokenCase{"ASecondCardOfAUid", {Reason::DoubledUid}, false},
        TokenCase{"MorePassedOverThanRemembered", {Reason::EntrySkipped, Reason::TooManySkipped}, false},
        TokenCase{"StoppedPartWay", {Reason::Stopped}, false},
        TokenCase{"AHoldingReasonAmongOthers", {Reason::OutsideBook, Reason::CardUnanswered, Reason::EntrySkipped}, false}),
    [](const ::testing::TestParamInfo<TokenCase> &info) { return std::string(info.param.name); });

// The sync's tables carry the version of their shape: a file from before the version was
// kept is brought up to date with what it held, and one set up by a later Pelmora is left
// alone with a sentence.
TEST(SyncTables, AreBroughtToThisShapeFromAnEarlierOneAndLeftAloneWhenFromALaterOne)
{
    ContactsFolder folder;
    folder.Exec(QStringLiteral("create table sync_cards (pkcontact TEXT primary key, href TEXT not null, etag TEXT not null, "
                               "uid TEXT not null, fingerprint BLOB not null, card BLOB not null)"));
    folder.Exec(QStringLiteral("insert into sync_cards values ('key-1', 'http://127.0.0.1/a/1.vcf', '\"1\"', 'uid-1', x'00', "
                               "'BEGIN:VCARD')"));
    const std::unique_ptr<TDM_Main> module = OpenDataModule(folder);
    {
        SyncState state(module->connectionName());
        ASSERT_EQ(state.Cards().size(), 1);
        EXPECT_EQ(state.Cards().first().etag, QStringLiteral("\"1\""));
        state.StoreSkipped({{QStringLiteral("http://127.0.0.1/a/2.vcf"), QStringLiteral("\"2\""), true}});
        ASSERT_EQ(state.Skipped().size(), 1);
        EXPECT_EQ(state.Skipped().first().etag, QStringLiteral("\"2\""));
    }
    folder.Exec(QStringLiteral("update sync_version set version=%1").arg(SyncState::Version + 1));
    try {
        SyncState later(module->connectionName());
        ADD_FAILURE() << "a later shape taken";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The synchronization in this file was set up by a later version of "
                                                  "Pelmora, which this one cannot take part in."));
    }
}

} // namespace
