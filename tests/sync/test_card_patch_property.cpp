// Every patched card reads back as exactly the fields meant, over many cards as other
// programs write them and many edits. PELMORA_CARD_SEED=N runs another seed by hand.
#include "tests/HostileValues.h"
#include "tests/VCardFiles.h"
#include "tests/sync/PatchCheck.h"
#include "vcard/VCardWriter.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

constexpr int Cards = 2000;
constexpr unsigned FixedSeed = 20261213;

// Cards with the numbers, addresses and e-mail addresses in any order and kind (no more of a
// kind than it has fields), the properties phones add, values hostile to every layer,
// versions 2.1, 3.0 and 4.0, quoted-printable values with soft line breaks and one that ends
// the card in a broken soft break, lines folded anywhere, LF or CR LF line ends, and
// byte-order marks of UTF-8 and UTF-16.
class RandomCards {
public:
    explicit RandomCards(unsigned seed)
        : m_random(seed)
    {
        m_values = {QStringLiteral("Anna Berg"), QStringLiteral("030 1234"), QStringLiteral("anna@example.org"),
                    QStringLiteral("Main Street 1\r\n10115 Berlin"), QStringLiteral("https://example.org"),
                    QStringLiteral("Met in May\nat the fair"), QStringLiteral("a;b,c\\d\\n"), QStringLiteral("Grüße"),
                    QStringLiteral("=3D=\r\n"), QStringLiteral("END:VCARD"), QStringLiteral("x\r\n TEL:1")};
        for (const QString &hostile : HostileValues()) {
            if (hostile.size() <= 2000)
                m_values << hostile;
        }
    }

    QByteArray Card()
    {
        const QString version = pickOf(QStringList{QStringLiteral("2.1"), QStringLiteral("3.0"), QStringLiteral("4.0")});
        QList<VCardProperty> properties = fieldProperties();
        for (const char *other : {"ORG", "BDAY", "X-PHONE-RINGTONE", "CATEGORIES"}) {
            if (chance(40))
                properties << Property(QLatin1String(other), {value()});
        }
        std::shuffle(properties.begin(), properties.end(), m_random);
        properties.prepend(Property(QStringLiteral("N"), {value(), value(), QString(), QString(), QString()}));
        properties.prepend(Property(QStringLiteral("FN"), {nonEmptyValue()}));
        properties.prepend(Property(QStringLiteral("VERSION"), {version}));
        QByteArray card = "BEGIN:VCARD\r\n";
        for (const VCardProperty &each : properties) {
            if (version == u"2.1" && (chance(30) || each.Text().contains(u'\n') || each.Text().contains(u'\r')))
                VCardWriter::AppendQuotedPrintable(card, each);
            else
                VCardWriter::AppendProperty(card, each);
        }
        if (chance(20))
            card += "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoM\r\n"
                    " DAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQU\r\n";
        if (version == u"2.1" && chance(30))
            card += "X-NOTE;ENCODING=QUOTED-PRINTABLE:broken at the end=\r\n";
        card += "END:VCARD\r\n";
        return encoded(folded(card));
    }

    // Some fields changed: to another value, to the same in another letter case, or emptied.
    ContactValues Edited(ContactValues fields)
    {
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            if (!chance(40))
                continue;
            const int what = pick(10);
            if (what < 2)
                field.value().clear();
            else if (what < 4)
                field.value() = chance(50) ? field.value().toUpper() : field.value().toLower();
            else
                field.value() = value();
        }
        return fields;
    }

private:
    // At most four voice numbers and two faxes, at most two e-mail addresses, one address and
    // one web site: each finds a field, so none moves into one that is emptied.
    QList<VCardProperty> fieldProperties()
    {
        QList<VCardProperty> properties;
        const QList<QStringList> voices = {{QStringLiteral("HOME"), QStringLiteral("VOICE")}, {QStringLiteral("CELL")},
                                           {QStringLiteral("WORK")}, {QStringLiteral("WORK"), QStringLiteral("VOICE")}, {}};
        const QList<QStringList> faxes = {{QStringLiteral("HOME"), QStringLiteral("FAX")}, {QStringLiteral("WORK"), QStringLiteral("FAX")}};
        for (int n = pick(5); n > 0; --n)
            properties << grouped(Property(QStringLiteral("TEL"), {nonEmptyValue()}, pickOf(voices)), properties);
        for (int n = pick(3); n > 0; --n)
            properties << Property(QStringLiteral("TEL"), {nonEmptyValue()}, pickOf(faxes));
        for (int n = pick(3); n > 0; --n)
            properties << Property(QStringLiteral("EMAIL"), {nonEmptyValue()}, chance(50) ? QStringList{QStringLiteral("INTERNET")} : QStringList{});
        if (chance(50))
            properties << Property(QStringLiteral("ADR"), {QString(), QString(), nonEmptyValue(), value(), QString(), value(), QString()});
        if (chance(50))
            properties << Property(QStringLiteral("URL"), {nonEmptyValue()});
        for (int n = pick(3); n > 0; --n)
            properties << Property(QStringLiteral("NOTE"), {nonEmptyValue()});
        return properties;
    }

    // A number in a group with a label, as Apple writes it.
    VCardProperty grouped(VCardProperty number, QList<VCardProperty> &properties)
    {
        if (!chance(30))
            return number;
        number.group = QStringLiteral("item%1").arg(properties.size() + 1);
        VCardProperty label = Property(QStringLiteral("X-ABLABEL"), {QStringLiteral("_$!<Mobile>!$_")});
        label.group = number.group;
        properties << label;
        return number;
    }

    // Values folded again at a random width, at character boundaries. (The reader takes a
    // property's name and parameters from its first line.)
    QByteArray folded(const QByteArray &card)
    {
        if (!chance(30))
            return card;
        const qsizetype width = 10 + pick(60);
        QByteArray out;
        for (const QByteArray &line : card.split('\n')) {
            QByteArray rest = line;
            const bool frame = line.startsWith("BEGIN:") || line.startsWith("END:");
            qsizetype valueStart = frame ? line.size() : line.startsWith(' ') ? 1 : line.indexOf(':') + 1;
            while (rest.size() > std::max(width, valueStart) + 1) {
                qsizetype cut = std::max(width, valueStart);
                while (cut > valueStart && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
                    --cut;
                if (cut == valueStart)
                    break;
                out += rest.left(cut) + "\r\n ";
                rest = rest.mid(cut);
                valueStart = 0;
            }
            out += rest + '\n';
        }
        out.chop(1);
        return out;
    }

    QByteArray encoded(QByteArray card)
    {
        if (chance(30))
            card.replace("\r\n", "\n");
        switch (pick(5)) {
        case 0:
            return "\xEF\xBB\xBF" + card;
        case 1:
            return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(QString::fromUtf8(card));
        case 2:
            return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)(QString::fromUtf8(card));
        default:
            return card;
        }
    }

    QString value() { return pickOf(m_values); }

    QString nonEmptyValue()
    {
        const QString text = value();
        return text.isEmpty() ? QStringLiteral("x") : text;
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T>
    T pickOf(const QList<T> &list)
    {
        return list.at(pick(int(list.size())));
    }

    std::mt19937 m_random;
    QList<QString> m_values;
};

unsigned seed()
{
    const char *given = std::getenv("PELMORA_CARD_SEED");
    return given ? unsigned(std::strtoul(given, nullptr, 10)) : FixedSeed;
}

TEST(CardPatchProperty, EveryPatchedCardReadsBackAsTheFieldsMeant)
{
    RandomCards random(seed());
    int faults = 0;
    for (int i = 0; i < Cards && faults < 3; ++i) {
        const QByteArray card = random.Card();
        const CardView view = ViewCard(card);
        ASSERT_TRUE(view.readable) << card.toStdString();
        const ContactValues to = random.Edited(EditableOfCard(view));
        const std::string fault = PatchFault(card, to, true);
        if (fault.empty())
            continue;
        ++faults;
        ADD_FAILURE() << "card " << i << ": " << fault << "\n" << card.toStdString();
    }
}

} // namespace
