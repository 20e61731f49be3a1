/*
 * Groups likely duplicate contacts with a union-find over their indexes. Add gives each contact
 * its own set and records keys for its name, addresses and numbers. Groups must run after every
 * Add: it sorts each key list, joins contacts with equal keys, then joins numbers that end longer
 * ones, relying on m_numbers having been sorted by the step before. A set's root is always its
 * lowest index and holds the reasons of every join into it.
 */
#include "sync/DuplicateFinder.h"

#include "store/TextFolding.h"

#include <QHash>

#include <algorithm>
#include <map>

namespace {

// A number keeps its last 17 significant digits, packed with their count into 64 bits.
constexpr int KeptDigits = 17;
// Seventeen digits stay below 10^17, which is under 2^57, so they fill the low 57 bits and the
// count sits above them.
constexpr int CountShift = 57;

std::uint64_t packed(std::uint64_t digits, int count)
{
    return digits | (std::uint64_t(count) << CountShift);
}

std::uint64_t powerOfTen(int exponent)
{
    std::uint64_t power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power;
}

std::uint64_t hashed(const QString &key, std::uint64_t seed)
{
    return std::uint64_t(qHash(key, size_t(seed)));
}

// Scripts written without blanks between words: a blank inside such a name is no word's end.
bool writtenWithoutBlanks(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
        return true;
    default:
        return false;
    }
}

} // namespace

// Blanks of any kind divide the words, punctuation joins them, and the words' order is
// their sorted one.
QString DuplicateFinder::NameKey(const QString &name)
{
    // Begins with one empty word, and blank is only set after a non-empty word, so back() below
    // always has a character. Characters other than blanks, letters, numbers, marks and surrogates
    // are dropped, so "Smith-Jones" stays one word.
    QStringList words(1);
    bool blank = false;
    for (QChar c : TextFolding::FoldedText(name)) {
        if (c.isSpace()) {
            blank = !words.last().isEmpty();
        } else if (c.isLetterOrNumber() || c.isMark() || c.isSurrogate()) {
            if (blank && !(writtenWithoutBlanks(words.last().back()) && writtenWithoutBlanks(c)))
                words << QString();
            words.last() += c;
            blank = false;
        }
    }
    words.sort();
    // Sorted words are joined without a gap: "Anna Smith" and "Smith Anna" give the same key.
    return words.join(QString());
}

QString DuplicateFinder::EmailKey(const QString &email)
{
    const QString address = email.trimmed();
    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0 || at == address.size() - 1)
        return {};
    return address.left(at + 1) + address.mid(at + 1).toCaseFolded();
}

void DuplicateFinder::Add(const QString &name, const QStringList &emails, const QStringList &numbers)
{
    const int contact = int(m_parent.size());
    m_parent.push_back(contact);
    m_reasons.push_back(0);
    const QString nameKey = NameKey(name);
    if (!nameKey.isEmpty())
        m_names.push_back({hashed(nameKey, 1), contact});
    for (const QString &email : emails) {
        const QString key = EmailKey(email);
        if (!key.isEmpty())
            m_emails.push_back({hashed(key, 2), contact});
    }
    for (const QString &number : numbers)
        addNumber(number, contact);
}

void DuplicateFinder::addNumber(const QString &number, int contact)
{
    QString digits = TextFolding::NumberDigits(number);
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    // "0049 30 1234567" becomes 49301234567, eleven digits; a number left shorter than
    // SameNumberMinDigits is not kept.
    digits = digits.mid(first).right(KeptDigits);
    if (digits.size() < TextFolding::SameNumberMinDigits)
        return;
    m_numbers.push_back({packed(digits.toULongLong(), int(digits.size())), contact});
}

int DuplicateFinder::root(int contact)
{
    while (m_parent[size_t(contact)] != contact) {
        int &parent = m_parent[size_t(contact)];
        parent = m_parent[size_t(parent)]; // halves the path as it goes
        contact = parent;
    }
    return contact;
}

void DuplicateFinder::join(int a, int b, unsigned reason)
{
    const int rootA = root(a);
    const int rootB = root(b);
    // The lower root wins, so a root is its set's lowest index; reasons are ORed even when both
    // are one set already, so a further reason still counts.
    const int kept = std::min(rootA, rootB);
    const int joined = std::max(rootA, rootB);
    m_parent[size_t(joined)] = kept;
    m_reasons[size_t(kept)] |= m_reasons[size_t(joined)] | reason;
}

void DuplicateFinder::joinEqual(std::vector<Key> &keys, unsigned reason)
{
    // Sorted by value then contact, equal keys lie side by side; a contact's own repeated key is
    // skipped.
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].value == keys[i - 1].value && keys[i].contact != keys[i - 1].contact)
            join(keys[i].contact, keys[i - 1].contact, reason);
    }
}

// A number joins the shorter numbers that end it: each of its endings of seven digits or
// more is looked up among the numbers as they are written.
void DuplicateFinder::joinNumberForms()
{
    // Only endings as long as some number is can be found.
    std::uint32_t lengths = 0;
    for (const Key &number : m_numbers)
        lengths |= std::uint32_t(1) << (number.value >> CountShift);
    for (const Key &number : m_numbers) {
        const int count = int(number.value >> CountShift);
        const std::uint64_t digits = number.value & ((std::uint64_t(1) << CountShift) - 1);
        for (int ending = TextFolding::SameNumberMinDigits; ending < count; ++ending) {
            if (!(lengths & (std::uint32_t(1) << ending)))
                continue;
            // Contact -1 sorts before every contact, so lower_bound lands on the first key of this
            // value. For 49301234567 and a stored 301234567, ending 9 gives 301234567 with count
            // 9, and the two contacts join.
            const Key probe{packed(digits % powerOfTen(ending), ending), -1};
            const auto found = std::lower_bound(m_numbers.begin(), m_numbers.end(), probe);
            if (found != m_numbers.end() && found->value == probe.value)
                join(number.contact, found->contact, SameNumber);
        }
    }
}

std::vector<DuplicateIndexes> DuplicateFinder::Groups()
{
    joinEqual(m_names, SameName);
    joinEqual(m_emails, SameEmail);
    joinEqual(m_numbers, SameNumber);
    joinNumberForms();
    std::map<int, DuplicateIndexes> byRoot;
    std::vector<int> size(m_parent.size(), 0);
    for (int contact = 0; contact < int(m_parent.size()); ++contact)
        ++size[size_t(root(contact))];
    for (int contact = 0; contact < int(m_parent.size()); ++contact) {
        const int top = root(contact);
        // Sizes are counted first so that contacts alone in their set are left out.
        if (size[size_t(top)] < 2)
            continue;
        DuplicateIndexes &group = byRoot[top];
        group.members.push_back(contact);
        group.reasons = m_reasons[size_t(top)];
    }
    std::vector<DuplicateIndexes> groups;
    groups.reserve(byRoot.size());
    // The map is ordered by root, and members are pushed by rising index, so groups and members
    // come out in the order added.
    for (auto &entry : byRoot)
        groups.push_back(std::move(entry.second));
    return groups;
}
