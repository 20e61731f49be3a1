// Evolution Data Server's own vCard parser as the peer: it reads every file Pelmora exports,
// and writes the cards Pelmora must import.
#include "tests/VCardFixture.h"
#include "vcard/ContactCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The peer is a script run by this interpreter, with the script named by PELMORA_EDS_PEER as its
// first argument.
const QString Python = QStringLiteral("/usr/bin/python3");

// ok is true only when the peer exited normally with code 0, and output holds its standard output
// only then; failure holds standard error, even on success, or the reason the wait failed.
struct PeerRun {
    bool ok = false;
    QByteArray output;
    QString failure;
};

// Writes input to the peer's standard input and then closes that channel, so a script that reads
// to the end of its input does not wait for ever; with no input it sees end of input at once.
PeerRun RunPeer(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess peer;
    peer.start(Python, QStringList{QStringLiteral(PELMORA_EDS_PEER)} + arguments);
    peer.write(input);
    peer.closeWriteChannel();
    // Waits at most 120000 ms (two minutes); a peer that could not start also ends here, and
    // errorString gives the reason.
    if (!peer.waitForFinished(120000))
        return {false, {}, QStringLiteral("the peer did not finish: ") + peer.errorString()};
    const QString errors = QString::fromUtf8(peer.readAllStandardError());
    // A crash or a non-zero exit code drops whatever the peer printed, so callers never parse half
    // a result.
    if (peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0)
        return {false, {}, errors};
    return {true, peer.readAllStandardOutput(), errors};
}

// Each string becomes one JSON string, in the list's order.
QJsonArray ToJson(const QStringList &values)
{
    return QJsonArray::fromStringList(values);
}

QStringList FromJson(const QJsonValue &values)
{
    // A value that is not an array gives an empty list, and an element that is not a string gives
    // an empty string.
    QStringList list;
    for (const QJsonValue &value : values.toArray())
        list << value.toString();
    return list;
}

// The peer's cards in the form Pelmora's reader gives them.
QList<VCard> CardsFromJson(const QByteArray &json)
{
    QList<VCard> cards;
    // The peer's JSON is an array of cards, each an array of property objects with group, name,
    // params as pairs of a name and a list of values, and values; JSON that does not parse gives
    // no cards.
    for (const QJsonValue &jsonCard : QJsonDocument::fromJson(json).array()) {
        VCard card;
        for (const QJsonValue &jsonProperty : jsonCard.toArray()) {
            const QJsonObject object = jsonProperty.toObject();
            VCardProperty property;
            property.group = object.value("group").toString();
            // Names are upper-cased so that checks such as property.name == u"UID" hold whatever
            // case the peer reports.
            property.name = object.value("name").toString().toUpper();
            for (const QJsonValue &parameter : object.value("params").toArray())
                property.parameters[parameter.toArray().at(0).toString().toUpper()] << FromJson(parameter.toArray().at(1));
            property.components = FromJson(object.value("values"));
            card.properties << property;
        }
        cards << card;
    }
    return cards;
}

// Builds the same shape that CardsFromJson reads, so the peer's write command takes properties in
// the form its read command gives them.
QJsonArray CardToJson(const QList<VCardProperty> &properties)
{
    QJsonArray card;
    for (const VCardProperty &property : properties) {
        QJsonArray parameters;
        for (auto parameter = property.parameters.cbegin(); parameter != property.parameters.cend(); ++parameter)
            parameters << QJsonArray{parameter.key(), ToJson(parameter.value())};
        card << QJsonObject{{"group", property.group}, {"name", property.name}, {"params", parameters},
                            {"values", ToJson(property.components)}};
    }
    return card;
}

// Contacts as another address book holds them: every mapped field, more numbers and
// addresses than there are columns, fields without a column, names only in N.
QList<QList<VCardProperty>> PeerContacts(bool semicolonsAndBackslashes)
{
    // With true, the free-text values carry a semicolon, a backslash and a comma, so escaping is
    // exercised; with false they carry only a comma.
    const QString marks = semicolonsAndBackslashes ? QStringLiteral("; \\ ,") : QStringLiteral(",");
    // The first contact fills every mapped column and overflows them, with seven numbers, three
    // e-mails, two addresses, ORG, TITLE, BDAY and a note long enough to be folded; the second has
    // a name only in N; the third has FN with Japanese, emoji and Hebrew text.
    return {
        {Property("FN", {QString::fromUtf8("Zoë O'Brien ") + marks}),
         Property("N", {"O'Brien", QString::fromUtf8("Zoë"), "", "", ""}),
         Property("TEL", {"+44 20 7946 0001"}, {"HOME", "VOICE"}),
         Property("TEL", {"+44 7700 900002"}, {"CELL"}),
         Property("TEL", {"+44 20 7946 0003"}, {"HOME", "FAX"}),
         Property("TEL", {"+44 20 7946 0004"}, {"WORK", "VOICE"}),
         Property("TEL", {"+44 20 7946 0005"}, {"WORK"}),
         Property("TEL", {"+44 20 7946 0006"}, {"WORK", "FAX"}),
         Property("TEL", {"+44 20 7946 0007"}, {"PAGER"}),
         Property("EMAIL", {"zoe@example.com"}, {"INTERNET", "HOME"}),
         Property("EMAIL", {"zoe@work.example"}, {"INTERNET", "WORK"}),
         Property("EMAIL", {"old@example.com"}, {"INTERNET"}),
         Property("URL", {"https://example.com/zoe?a=1&b=2"}),
         Property("ADR", {"PO Box 7", "Flat 2", QString::fromUtf8("12 Königstraße"), "Berlin", "BE", "10117", "Germany"}, {"HOME"}),
         Property("ADR", {"", "", "1 Work Rd", "London", "", "", ""}, {"WORK"}),
         Property("ORG", {"Acme Ltd", "Research"}),
         Property("TITLE", {"Chief " + marks}),
         Property("BDAY", {"1985-04-12"}),
         Property("NOTE", {QString::fromUtf8("Met at the conference in Zürich.\nLikes tea ☕, not coffee ") + marks
                           + QString::fromUtf8(" — a long line that must be folded, more than seventy-five octets.")})},
        {Property("N", {QString::fromUtf8("Müller"), "Hans", "Peter", "Dr.", ""}),
         Property("TEL", {"030 1234"}),
         Property("TEL", {"030 5678"}, {"VOICE"})},
        {Property("FN", {QString::fromUtf8("山田 太郎")}), Property("EMAIL", {"taro@example.jp"}),
         Property("NOTE", {QString::fromUtf8("😀 emoji and עברית")})},
    };
}

class EvolutionPeerTest : public VCardCommandTest {
protected:
    void SetUp() override
    {
        // Reading /dev/null checks that the peer and its bindings can run at all; if not, every
        // test of this fixture is skipped rather than failed, and the window is never opened.
        const PeerRun probe = RunPeer({QStringLiteral("read"), QStringLiteral("/dev/null")});
        if (!probe.ok)
            GTEST_SKIP() << "Evolution's vCard parser cannot run (python3-gi, gir1.2-ebookcontacts-1.2): "
                         << probe.failure.toStdString();
        Open();
    }

    QList<VCard> PeerRead(const QString &path) const
    {
        // A failed run is an expectation, not an assertion: the test goes on with no cards, and
        // the caller's size check then fails.
        const PeerRun run = RunPeer({QStringLiteral("read"), path});
        EXPECT_TRUE(run.ok) << run.failure.toStdString();
        return CardsFromJson(run.output);
    }

    QString PeerWrite(const char *version, const QList<QList<VCardProperty>> &cards) const
    {
        QJsonArray json;
        for (const QList<VCardProperty> &card : cards)
            json << CardToJson(card);
        // The peer gets the version as an argument and the cards as JSON on standard input; its
        // output, the card text, is stored as a file named after the version, whose path is
        // returned for Import.
        const PeerRun run = RunPeer({QStringLiteral("write"), QLatin1String(version)}, QJsonDocument(json).toJson());
        EXPECT_TRUE(run.ok) << run.failure.toStdString();
        return Written(QStringLiteral("evolution-%1.vcf").arg(QLatin1String(version)), run.output);
    }
};

// The twelve fields of a contact, by column; the key is not one of them.
QMap<QString, QString> Mapped(const ContactValues &values)
{
    QMap<QString, QString> fields;
    // value() gives an empty string for a column that is absent, so an absent column and an empty
    // one compare equal.
    for (const QString &column : ContactColumns.mid(1))
        fields.insert(column, values.value(column));
    return fields;
}

QMap<QString, QString> Mapped(const Row &row)
{
    // Converts a stored row into ContactValues so that rows and mapped cards go through the same
    // comparison.
    return Mapped(ContactValues(row.cbegin(), row.cend()));
}

} // namespace

TEST_F(EvolutionPeerTest, EvolutionReadsEveryFieldThatPelmoraExports)
{
    // Mixes every character that 3.0 escapes, a literal backslash-n, quotes, emoji, Hebrew and a
    // no-break space, then adds 100 two-byte characters so that the lines are long enough to need
    // folding.
    const QString awkward = QString::fromUtf8("a;b,c\\d:e \\n \"q\" 😀 שלום ") + QChar(0x00A0) + QString(100, u'é');
    folder.Insert({
        Row{{"pkcontact", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"}, {"contactname", awkward}, {"address", "1 High St\r\n" + awkward},
            {"home1", "1"}, {"home2", "2"}, {"fax1", "3"}, {"biz1", "4"}, {"biz2", awkward}, {"fax2", "6"},
            {"website", "http://example.com/?a=1;b=2,3"}, {"email1", "a@example.com"}, {"email2", awkward},
            {"notes", awkward + "\r\n\r\nlast line "}},
        Row{{"pkcontact", "K2"}, {"contactname", "Bob"}, {"biz2", "22"}, {"email2", "b@example.com"}},
    });
    // Rows are read in the table's order; the cards are compared with them one by one, so the
    // export must keep this order.
    const QList<Row> rows = folder.Rows();
    window->findChild<QAction *>(QStringLiteral("SortbyName1"))->trigger(); // the table's own order
    Export(FilePath(QStringLiteral("pelmora.vcf")));

    const QList<VCard> cards = PeerRead(FilePath(QStringLiteral("pelmora.vcf")));
    ASSERT_EQ(cards.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Mapped(ContactFromCard(cards.at(i)).fields), Mapped(rows.at(i)));
    QStringList uids;
    for (const VCard &card : cards) {
        for (const VCardProperty &property : card.properties) {
            if (property.name == u"UID")
                uids << property.Text();
        }
    }
    // A GUID key is written as a lower-case urn:uuid UID, while a key that is not a GUID, such as
    // K2, is written as it is.
    EXPECT_EQ(uids, QStringList({"urn:uuid:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", "K2"}));
}

// Evolution -> file -> Pelmora -> file -> Evolution, in both versions Evolution writes.
TEST_F(EvolutionPeerTest, WhatEvolutionWritesComesBackToItWithEveryMappedField)
{
    const struct {
        const char *version;
        bool semicolonsAndBackslashes; // Evolution's 2.1 writer leaves them unescaped
    } versions[] = {{"3.0", true}, {"2.1", false}};
    for (const auto &[version, marks] : versions) {
        // The table is emptied on each round, so the count in the box and the rows compared belong
        // to this version alone.
        folder.Exec(QStringLiteral("delete from contacts"));
        const QList<QList<VCardProperty>> contacts = PeerContacts(marks);
        Import(PeerWrite(version, contacts));
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported 3 contacts.")) << version;

        QList<QMap<QString, QString>> expected;
        // The expectation is Pelmora's own mapping of the properties before the peer wrote them,
        // so any field lost on the way through the peer's file shows as a difference.
        for (const QList<VCardProperty> &contact : contacts)
            expected << Mapped(ContactFromCard(VCard{0, true, contact}).fields);
        QList<QMap<QString, QString>> imported;
        for (const Row &row : folder.Rows())
            imported << Mapped(row);
        EXPECT_EQ(imported, expected) << version;

        // The comparison with expected is in order, which is the order of the contacts, so the
        // export must not follow the name order.
        window->findChild<QAction *>(QStringLiteral("SortbyName1"))->setChecked(false);
        Export(FilePath(QStringLiteral("back.vcf")));
        QList<QMap<QString, QString>> back;
        for (const VCard &card : PeerRead(FilePath(QStringLiteral("back.vcf"))))
            back << Mapped(ContactFromCard(card).fields);
        EXPECT_EQ(back, expected) << version;
    }
}
