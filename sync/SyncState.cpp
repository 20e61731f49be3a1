/*
 * Keeps a sync's own tables in the contacts database: one account row, one row per synced contact
 * (href, etag, UID, fingerprint and the server's card copy), and the skipped entries. The
 * constructor creates the first two tables, prepares CardUids, then upgrade brings the tables to
 * Version through the steps in Upgrades. Every method runs its statements on the one StaticQuery
 * made for the connection, so each reads its result before the next call opens another. SetAccount
 * wipes the cards and skipped entries when server, user or book differ from the stored account.
 */
#include "sync/SyncState.h"

#include "store/BulkTransaction.h"
#include "store/CardUids.h"
#include "store/DatabaseError.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"

namespace {

// The check on id lets the table hold one row only; ReplaceAccount always writes id 1, so it
// replaces that row.
const QString CreateAccount = QStringLiteral(
    "create table if not exists sync_account (id INTEGER primary key check (id = 1), server TEXT not null, "
    "username TEXT not null, book TEXT not null, token TEXT not null, vcard_version TEXT not null, "
    "sync_collection INTEGER not null)");
// One card per contact, keyed by pkcontact; ReplaceCard's insert or replace overwrites a contact's
// earlier card.
const QString CreateCards = QStringLiteral(
    "create table if not exists sync_cards (pkcontact TEXT primary key, href TEXT not null, etag TEXT not null, "
    "uid TEXT not null, fingerprint BLOB not null, card BLOB not null)");
const QString SelectAccount = QStringLiteral(
    "select server,username,book,token,vcard_version,sync_collection from sync_account");
const QString ReplaceAccount = QStringLiteral(
    "insert or replace into sync_account (id,server,username,book,token,vcard_version,sync_collection) "
    "values (1,?,?,?,?,?,?)");
const QString UpdateToken = QStringLiteral("update sync_account set token=?");
const QString SelectCards = QStringLiteral("select pkcontact,href,etag,uid,fingerprint from sync_cards");
const QString SelectCopy = QStringLiteral("select card from sync_cards where pkcontact=?");
const QString ReplaceCard = QStringLiteral(
    "insert or replace into sync_cards (pkcontact,href,etag,uid,fingerprint,card) values (?,?,?,?,?,?)");
const QString DeleteCard = QStringLiteral("delete from sync_cards where pkcontact=?");
const QString DeleteCards = QStringLiteral("delete from sync_cards");
// sync_skipped is made only by Upgrades, so these statements need upgrade to have run.
const QString SelectSkipped = QStringLiteral("select href,etag,told from sync_skipped");
const QString InsertSkipped = QStringLiteral("insert or replace into sync_skipped (href,etag,told) values (?,?,?)");
const QString DeleteSkipped = QStringLiteral("delete from sync_skipped");

const QString CreateVersion = QStringLiteral("create table if not exists sync_version (version INTEGER not null)");
const QString SelectVersion = QStringLiteral("select version from sync_version");
const QString DeleteVersion = QStringLiteral("delete from sync_version");
const QString InsertVersion = QStringLiteral("insert into sync_version (version) values (?)");
// What makes each version from the one before, from version 2 on; version 1 is the shape
// of sync_account and sync_cards made above, also in files from before sync_version.
const QString Upgrades[SyncState::Version - 1] = {
    QStringLiteral("create table sync_skipped (href TEXT primary key, etag TEXT not null, told INTEGER not null)"),
};

// Fully encoded, so that the text read back with QUrl::StrictMode in Account and Cards parses.
QString urlText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// Token, vCard version and sync-collection are not compared: changing only those keeps the cards.
bool sameAccount(const SyncAccount &a, const SyncAccount &b)
{
    return a.server == b.server && a.user == b.user && a.book == b.book;
}

} // namespace

SyncState::SyncState(const QString &connectionName)
    : m_connectionName(connectionName), m_query(std::make_unique<StaticQuery>(connectionName))
{
    // These tables come before upgrade, because version 1 is their shape.
    ExecQuery(*m_query, CreateAccount);
    ExecQuery(*m_query, CreateCards);
    CardUids::Prepare(*m_query);
    upgrade();
}

// The tables brought to this version's shape in one transaction; a file whose tables a
// later Pelmora made is left as it is.
void SyncState::upgrade()
{
    ExecQuery(*m_query, CreateVersion);
    OpenQuery(*m_query, SelectVersion);
    // A file with no version row is taken as version 1.
    int version = m_query->Eof() ? 1 : m_query->Value(0).toInt();
    m_query->Close();
    if (version > Version)
        throw DatabaseError(QStringLiteral("The synchronization in this file was set up by a later version of Pelmora, "
                                           "which this one cannot take part in."));
    if (version == Version)
        return;
    BulkTransaction transaction(m_connectionName);
    // A file at version v runs Upgrades[v - 1] up to Upgrades[Version - 2]; for example, from
    // version 1 the first step made is Upgrades[0].
    for (; version < Version; ++version)
        ExecQuery(*m_query, Upgrades[version - 1]);
    // Deleted then inserted, so the table holds a single version row.
    ExecQuery(*m_query, DeleteVersion);
    ExecQuery(*m_query, SqlStatement(InsertVersion, {CellValue::FromInteger(Version)}));
    transaction.Commit();
}

SyncState::~SyncState() = default;

SyncAccount SyncState::Account()
{
    OpenQuery(*m_query, SelectAccount);
    SyncAccount account;
    if (m_query->Eof())
        return account;
    account.server = QUrl(m_query->Value(0), QUrl::StrictMode);
    account.user = m_query->Value(1);
    account.book = QUrl(m_query->Value(2), QUrl::StrictMode);
    account.token = m_query->Value(3);
    account.vcardVersion = m_query->Value(4);
    // syncCollection is stored as the integer 1 or 0 and read back as text.
    account.syncCollection = m_query->Value(5) == QLatin1String("1");
    return account;
}

// One transaction, so that the new account never stands beside the old one's cards.
void SyncState::SetAccount(const SyncAccount &account)
{
    BulkTransaction transaction(m_connectionName);
    // Read inside the transaction, so the comparison and the replacement see the same account row.
    const SyncAccount stored = Account();
    const bool same = sameAccount(stored, account);
    if (!same)
        forgetAll();
    // A different account starts with an empty token; the same one keeps the token it had.
    const QString token = same ? stored.token : QString();
    ExecQuery(*m_query, SqlStatement(ReplaceAccount, {CellValue::FromText(urlText(account.server)),
                                                      CellValue::FromText(account.user),
                                                      CellValue::FromText(urlText(account.book)),
                                                      CellValue::FromText(token),
                                                      CellValue::FromText(account.vcardVersion),
                                                      CellValue::FromInteger(account.syncCollection ? 1 : 0)}));
    transaction.Commit();
}

void SyncState::StoreToken(const QString &token)
{
    ExecQuery(*m_query, BindTexts(UpdateToken, {token}));
}

QList<SyncedCard> SyncState::Cards()
{
    OpenQuery(*m_query, SelectCards);
    QList<SyncedCard> cards;
    cards.reserve(m_query->RecordCount());
    for (; !m_query->Eof(); m_query->Next())
        cards.append({m_query->Value(0), QUrl(m_query->Value(1), QUrl::StrictMode), m_query->Value(2),
                      m_query->Value(3), m_query->Cell(4).bytes()});
    m_query->Close();
    return cards;
}

QByteArray SyncState::CardCopy(const QString &key)
{
    OpenQuery(*m_query, BindTexts(SelectCopy, {key}));
    // An empty array when the key has no synced card.
    const QByteArray copy = m_query->Eof() ? QByteArray() : m_query->Cell(0).bytes();
    m_query->Close();
    return copy;
}

void SyncState::StoreCard(const SyncedCard &card, const QByteArray &copy)
{
    ExecQuery(*m_query, SqlStatement(ReplaceCard, {CellValue::FromText(card.key), CellValue::FromText(urlText(card.href)),
                                                   CellValue::FromText(card.etag), CellValue::FromText(card.uid),
                                                   CellValue::FromBytes(CellValue::Blob, card.fingerprint),
                                                   CellValue::FromBytes(CellValue::Blob, copy)}));
    // An empty UID is not remembered in CardUids.
    if (!card.uid.isEmpty())
        CardUids::Remember(*m_query, card.uid, card.key);
}

void SyncState::ForgetCard(const QString &key)
{
    ExecQuery(*m_query, BindTexts(DeleteCard, {key}));
}

QList<RememberedEntry> SyncState::Skipped()
{
    OpenQuery(*m_query, SelectSkipped);
    QList<RememberedEntry> entries;
    for (; !m_query->Eof(); m_query->Next())
        entries.append({m_query->Value(0), m_query->Value(1), m_query->Value(2) == QLatin1String("1")});
    m_query->Close();
    return entries;
}

void SyncState::StoreSkipped(const QList<RememberedEntry> &entries)
{
    // The whole list is replaced: every earlier entry goes, then each given entry is inserted.
    ExecQuery(*m_query, DeleteSkipped);
    for (const RememberedEntry &entry : entries)
        ExecQuery(*m_query, SqlStatement(InsertSkipped, {CellValue::FromText(entry.href), CellValue::FromText(entry.etag),
                                                         CellValue::FromInteger(entry.told ? 1 : 0)}));
}

void SyncState::forgetAll()
{
    // The account row stays; SetAccount replaces it right after.
    ExecQuery(*m_query, DeleteCards);
    ExecQuery(*m_query, DeleteSkipped);
}
