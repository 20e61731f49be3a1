#pragma once

#include "carddav/DavHref.h"
#include "carddav/DavSession.h"
#include "store/Uni_DM.h"
#include "sync/SyncEngine.h"
#include "sync/SyncState.h"
#include "tests/carddav/DavServers.h"
#include "tests/sync/FaultProxy.h"
#include "tests/sync/SyncTesting.h"

#include <gtest/gtest.h>

// A contacts.dat in a temporary folder synced with an address book of a real Radicale the
// test starts; the test edits the server with curl as a second device would.
class SyncFixture : public ::testing::Test {
protected:
    // As curl is given it; the password is the one the server takes now.
    QString Login() const { return QStringLiteral("alice:") + password; }

    void SetUp() override
    {
        if (!radicale.Started())
            GTEST_SKIP() << radicale.Failure().toStdString();
        module = OpenDataModule(folder);
        book = MakeBook(QStringLiteral("contacts"));
        SyncState(module->connectionName())
            .SetAccount({radicale.Root(), QStringLiteral("alice"), book, QString(), QStringLiteral("3.0"), true});
    }

    QUrl MakeBook(const QString &segment)
    {
        const QUrl home = radicale.Root().resolved(QUrl(QStringLiteral("/alice/")));
        Curl("PROPFIND", home, Login(), {}, {QStringLiteral("Depth: 0")}); // Radicale makes the home on first use
        const QUrl url = home.resolved(QUrl(segment + u'/'));
        const QByteArray body = "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                                "<set><prop><resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>";
        EXPECT_EQ(Curl("MKCOL", url, Login(), body).status, 201);
        return url;
    }

    // Every sync goes to the server through the proxy, and waits a second at most for an answer.
    void SyncThrough(const FaultProxy &proxy)
    {
        options.timeout = std::chrono::milliseconds(1000);
        SyncState(module->connectionName())
            .SetAccount({proxy.Url(radicale.Root()), QStringLiteral("alice"), proxy.Url(book), QString(),
                         QStringLiteral("3.0"), true});
    }

    SyncSummary Sync(SyncHooks hooks = {})
    {
        DavSession session({QStringLiteral("alice"), password}, options);
        SyncEngine engine(module->connectionName(), session, std::move(hooks));
        return engine.Run();
    }

    QUrl CardAt(const QString &name) const { return book.resolved(QUrl(name)); }
    // Where Pelmora puts the card of a contact with this key.
    QUrl PelmoraCard(const QString &key) const { return CardUrl(book, QStringLiteral("urn:uuid:") + key.toLower()); }
    CurlResult PutElsewhere(const QString &name, const QByteArray &vcard, const QStringList &headers = {})
    {
        return Curl("PUT", CardAt(name), Login(), vcard, QStringList{QStringLiteral("Content-Type: text/vcard")} + headers);
    }
    QByteArray GetElsewhere(const QUrl &card) { return Curl("GET", card, Login()).body; }
    // The cards of the book, by href, as another client lists them.
    QStringList ServerHrefs()
    {
        const QByteArray answer = Curl("PROPFIND", book, Login(), {}, {QStringLiteral("Depth: 1")}).body;
        QStringList hrefs;
        for (qsizetype at = answer.indexOf(".vcf<"); at >= 0; at = answer.indexOf(".vcf<", at + 1))
            hrefs << QString::fromUtf8(answer.mid(answer.lastIndexOf('>', at) + 1, at + 4 - answer.lastIndexOf('>', at) - 1));
        return hrefs;
    }
    Row RowNamed(const QString &name) const
    {
        for (const Row &row : folder.Rows()) {
            if (row.value(QStringLiteral("contactname")) == name)
                return row;
        }
        return {};
    }

    QString password = QStringLiteral("secret");
    RadicaleServer radicale{{Login()}};
    DavSessionOptions options;
    BoxRecorder boxes;
    ContactsFolder folder;
    std::unique_ptr<TDM_Main> module;
    QUrl book;
};
