#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Why contacts were grouped; a group may have several reasons.
enum DuplicateReason : unsigned { SameEmail = 1, SameNumber = 2, SameName = 4 };

struct DuplicateIndexes {
    std::vector<int> members; // the contacts' indexes, in the order they were added
    unsigned reasons = 0;
};

// Groups contacts that are likely one person: the same name once case, accents, blanks,
// punctuation and the order of the words are set aside; the same e-mail address, the case
// of its domain aside; the same telephone or fax number by its digits, an international and
// a national form of one number alike (the shorter, leading zeros aside, ends the longer in
// at least seven digits). Contacts joined through any chain of these are one group.
//
// Each contact leaves a few small keys, which are sorted, so that equal keys meet without
// any contact being compared with every other: time grows with n log n and memory with n.
class DuplicateFinder {
public:
    // Takes the next contact; its index is the number of contacts added before it.
    void Add(const QString &name, const QStringList &emails, const QStringList &numbers);
    std::vector<DuplicateIndexes> Groups();

    // The keys two names or two addresses are equal by; empty for none.
    static QString NameKey(const QString &name);
    static QString EmailKey(const QString &email);

private:
    struct Key {
        std::uint64_t value;
        int contact;
        bool operator<(const Key &other) const
        {
            return value < other.value || (value == other.value && contact < other.contact);
        }
    };
    void addNumber(const QString &number, int contact);
    void joinEqual(std::vector<Key> &keys, unsigned reason);
    void joinNumberForms();
    int root(int contact);
    void join(int a, int b, unsigned reason);

    std::vector<int> m_parent;
    std::vector<unsigned> m_reasons;
    std::vector<Key> m_names;
    std::vector<Key> m_emails;
    std::vector<Key> m_numbers; // digits and their count packed, see DuplicateFinder.cpp
};
