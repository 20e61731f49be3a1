/*
 * Merges one vCard into another at the level of its raw lines. Both cards are split into
 * properties. Each ungrouped property of the other card that no contact field holds is then added
 * before the kept card's END, joined into its CATEGORIES, matched, or left out. Lines that the
 * carried properties would show are struck from the other card's shown lines, and the rest go to
 * the notes.
 */
#include "sync/CardCarry.h"

#include "vcard/CardView.h"

#include <QSet>

#include <vector>

namespace {

// Properties the contact's fields hold, or that only keep the card in order.
const QSet<QByteArray> NotCarried = {"BEGIN", "END", "VERSION", "PRODID", "REV", "UID", "CLIENTPIDMAP", "NAME",
                                     "PROFILE", "SOURCE", "FN", "N", "ADR", "TEL", "EMAIL", "URL", "NOTE"};

// One property as the card writes it: its lines as they are, its name without a group, and
// its value unfolded.
struct RawProperty {
    QByteArray text;
    QByteArray name;
    bool grouped = false;
    QByteArray head;  // up to and with the colon
    QByteArray value; // after the colon
};

// Splits on LF. A line starting with a space or tab continues the previous property: text keeps
// the raw line, while value gets it without its first character or CR. Such a line before any
// property starts one of its own.
std::vector<RawProperty> propertiesOf(const QByteArray &card)
{
    std::vector<RawProperty> properties;
    for (const QByteArray &line : card.split('\n')) {
        // Blank and lone-CR lines are dropped, so they vanish from a rebuilt card.
        if (line.isEmpty() || line == "\r")
            continue;
        const QByteArray physical = line + '\n';
        if ((line.startsWith(' ') || line.startsWith('\t')) && !properties.empty()) {
            properties.back().text += physical;
            properties.back().value += line.mid(1).chopped(line.endsWith('\r') ? 1 : 0);
            continue;
        }
        RawProperty property;
        property.text = physical;
        const QByteArray unfolded = line.endsWith('\r') ? line.chopped(1) : line;
        // With no colon, colon is -1, so head and value are both empty.
        const qsizetype colon = unfolded.indexOf(':');
        property.head = unfolded.left(colon + 1);
        property.value = colon < 0 ? QByteArray() : unfolded.mid(colon + 1);
        // The name ends at the first colon or semicolon: "EMAIL;TYPE=home:a@b" gives EMAIL, and
        // "item1.TEL:1" gives item1.TEL, which counts as grouped.
        QByteArray name = unfolded.left(std::min<qsizetype>(colon < 0 ? unfolded.size() : colon,
                                                            unfolded.indexOf(';') < 0 ? unfolded.size() : unfolded.indexOf(';')));
        property.grouped = name.contains('.');
        property.name = name.toUpper();
        properties.push_back(std::move(property));
    }
    return properties;
}

QByteArray withCrLf(const QByteArray &text)
{
    QByteArray lines = text;
    // CR LF is first made LF, so existing pairs do not become CR CR LF.
    lines.replace("\r\n", "\n").replace('\n', "\r\n");
    return lines;
}

const RawProperty *named(const std::vector<RawProperty> &properties, const QByteArray &name)
{
    // Grouped properties never match; the first ungrouped one of the name wins.
    for (const RawProperty &property : properties) {
        if (!property.grouped && property.name == name)
            return &property;
    }
    return nullptr;
}

// The kept CATEGORIES with the other's groups that it lacks added at its end.
QByteArray joinedCategories(const RawProperty &kept, const RawProperty &other)
{
    // Groups are compared trimmed and in lower case, but added ones keep their spelling. Kept
    // "Work,Friends" with other "family,work" gives "Work,Friends,family".
    QList<QByteArray> groups = kept.value.split(',');
    QSet<QByteArray> known;
    for (const QByteArray &group : groups)
        known.insert(group.trimmed().toLower());
    for (const QByteArray &group : other.value.split(',')) {
        if (!known.contains(group.trimmed().toLower()) && !group.trimmed().isEmpty())
            groups << group;
    }
    return kept.head + groups.join(',') + "\r\n";
}

// The labelled lines a card of these properties shows in the notes.
QStringList shownLines(const QByteArray &version, const QByteArray &properties)
{
    // The properties are wrapped with the other card's VERSION and a placeholder FN, so ViewCard
    // reads a whole card.
    const CardView view = ViewCard("BEGIN:VCARD\r\n" + version + "FN:-\r\n" + properties + "END:VCARD\r\n");
    return view.shown.isEmpty() ? QStringList() : view.shown.split(QStringLiteral("\r\n"));
}

} // namespace

CarriedCard CarryInto(const QByteArray &kept, const QByteArray &other)
{
    const std::vector<RawProperty> keptProperties = propertiesOf(kept);
    const std::vector<RawProperty> otherProperties = propertiesOf(other);
    CarriedCard carried;
    QByteArray added;   // properties put into the kept card
    QByteArray covered; // properties of the other card the kept card now shows
    QByteArray categories;
    for (const RawProperty &property : otherProperties) {
        if (property.grouped || NotCarried.contains(property.name))
            continue;
        const RawProperty *same = named(keptProperties, property.name);
        if (property.name == "CATEGORIES" && same) {
            // After a first join, categories holds the joined line, which is parsed again so a
            // later CATEGORIES joins onto it.
            categories = joinedCategories(categories.isEmpty() ? *same : propertiesOf(categories).front(), property);
            covered += withCrLf(property.text);
        } else if (!same) {
            added += withCrLf(property.text);
            covered += withCrLf(property.text);
        } else if (same->value == property.value) {
            covered += withCrLf(property.text);
        } else if (property.name == "PHOTO") {
            carried.leftOut << QStringLiteral("a second photo");
        }
    }
    QByteArray card;
    for (const RawProperty &property : keptProperties) {
        // The carried properties go in once, just before the kept card's first END.
        if (property.name == "END" && !added.isEmpty()) {
            card += added;
            added.clear();
        }
        // Only the first ungrouped CATEGORIES takes the joined line; exchange empties it, so any
        // later one is left as written.
        card += property.name == "CATEGORIES" && !property.grouped && !categories.isEmpty() ? std::exchange(categories, {})
                                                                                           : property.text;
    }
    carried.card = card;
    const RawProperty *version = named(otherProperties, "VERSION");
    // VERSION 3.0 is assumed when the other card has none.
    const QByteArray versionLine = version ? withCrLf(version->text) : QByteArray("VERSION:3.0\r\n");
    const QString shown = ViewCard(other).shown;
    QStringList lines = shown.isEmpty() ? QStringList() : shown.split(QStringLiteral("\r\n"));
    // removeOne strikes one occurrence per covered line, so a line shown twice but covered once
    // keeps a copy.
    for (const QString &line : shownLines(versionLine, covered))
        lines.removeOne(line);
    carried.notLines = lines.join(QStringLiteral("\r\n"));
    return carried;
}
