#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <string>
#include <vector>

class ContactIndex;
struct ContactField;

// What a person typed to find a contact, and whether a contact's folded fields
// (ContactIndex::Folded) hold it. The text is taken literally, folded as the fields are
// (TextFolding): every word of it must be found in some field, in any order. A text that is
// a number as people write one is one word, found in the numbers by its digits whatever
// their separators, and as the same number in its international or national form.
class SearchText {
public:
    explicit SearchText(QStringView text);

    bool IsEmpty() const { return m_words.empty(); }

    // How a contact was found, which orders the contacts found.
    enum Rank {
        NameBegins, // the name begins with the whole text
        NameHolds,  // the name holds the whole text, or each of its words
        OtherField, // some word only in another field
        NotFound,
    };
    Rank RankOf(QByteArrayView folded) const;

    // The first field after the name that holds one of the words; nullptr when none does.
    const ContactField *FieldFound(QByteArrayView folded) const;
    // The part of a field's value around the first word it holds, at most about width
    // characters, on one line, marked with "..." where it was cut.
    QString Excerpt(QStringView value, qsizetype width) const;
    // What a row of contacts found shows beside the name: the label of FieldFound and the
    // excerpt of its value (valueOf gives the value as the table holds it now); empty when
    // the name holds the text.
    QString FoundIn(QByteArrayView folded, const std::function<QString(const ContactField &)> &valueOf) const;

private:
    struct Word {
        QString folded;
        std::string utf8;
        std::string digits; // of a number, empty for other text
    };
    bool Holds(QByteArrayView segment, const Word &word) const;
    bool HoldsNumber(QByteArrayView folded, const Word &word) const;
    bool Found(QByteArrayView folded, const Word &word) const;

    std::string m_whole;
    std::vector<Word> m_words;
};

// A text on one line: its line breaks, tabs and other control characters as blanks, runs of
// blanks as one.
QString OnOneLine(QStringView text);

// The contacts of index that text finds, as indexes of the index's order by name: those whose
// name begins with the text, then those whose name holds it, then the others; within each,
// in the list's order, by name or the table's own.
std::vector<quint32> FindContacts(const ContactIndex &index, const SearchText &text, bool byName);

// The first contacts FindContacts would give, found sooner: the search stops once wanted
// names begin with the text, as those come first of all. complete tells whether every
// contact was looked through, and found is then all that FindContacts gives.
struct FirstContacts {
    std::vector<quint32> found;
    bool complete;
};
FirstContacts FindFirstContacts(const ContactIndex &index, const SearchText &text, bool byName, size_t wanted);
