/*
 * Builds one contact's field texts from several contacts. A Merger starts from the first contact's
 * texts; MergeFieldTexts sets each field of a kind to its chosen value, adds every contact's notes
 * line by line, then offers every value of every such field again. An offered value is kept only
 * when no field of its kind already holds it: in the first blank field of the kind, else as a
 * labelled line of the notes. Fields outside kinds() keep the first contact's text.
 */
#include "sync/DuplicateMerge.h"

#include "store/TextFolding.h"
#include "sync/DuplicateFinder.h"
#include "vcard/CardColumns.h"

namespace {

const QString LineBreak = QStringLiteral("\r\n");
constexpr int Notes = CardColumns::At(NotesField);

// Fields of one kind take each other's overflow; the label names the kind in the notes.
struct FieldKind {
    const char *label;
    std::vector<int> fields;
};

const std::vector<FieldKind> &kinds()
{
    using CardColumns::At;
    // This order is the order in which overflow lines reach the notes; the notes field is in no
    // kind, so a choice for it is never used.
    static const std::vector<FieldKind> table = {
        {"Name", {At(NameField)}},
        {"Address", {At(AddressField)}},
        {"Home", {At(Home1Field), At(Home2Field)}},
        {"Business", {At(Biz1Field), At(Biz2Field)}},
        {"Fax", {At(Fax1Field), At(Fax2Field)}},
        {"Web site", {At(WebsiteField)}},
        {"EMail", {At(Email1Field), At(Email2Field)}},
    };
    return table;
}

bool isNumber(int field)
{
    for (const ContactField *number : {&Home1Field, &Home2Field, &Biz1Field, &Biz2Field, &Fax1Field, &Fax2Field}) {
        if (field == CardColumns::At(*number))
            return true;
    }
    return false;
}

bool isEmail(int field)
{
    return field == CardColumns::At(Email1Field) || field == CardColumns::At(Email2Field);
}

// Two spellings of one number or address, or one value with other blanks around it, are one
// value.
bool sameValue(int field, const QString &a, const QString &b)
{
    if (a.trimmed() == b.trimmed())
        return true;
    // Beyond trimmed equality, addresses compare by EmailKey and numbers by their digits; an
    // address with no key or a number with no digits matches only by its text.
    if (isEmail(field))
        return !DuplicateFinder::EmailKey(a).isEmpty() && DuplicateFinder::EmailKey(a) == DuplicateFinder::EmailKey(b);
    if (!isNumber(field))
        return false;
    const QString digitsA = TextFolding::NumberDigits(a);
    const QString digitsB = TextFolding::NumberDigits(b);
    return !digitsA.isEmpty() && (digitsA == digitsB || TextFolding::SameNumberDigits(digitsA, digitsB));
}

class Merger {
public:
    explicit Merger(FieldTexts first) : m_merged(std::move(first)) {}

    void TakeChoice(int field, const QString &value) { m_merged[size_t(field)] = value; }
    void Keep(const FieldKind &kind, const QString &value);
    void KeepNotes(const QString &notes);
    FieldTexts Result() const { return m_merged; }

private:
    bool held(const FieldKind &kind, const QString &value) const;
    void addLine(const QString &line);

    FieldTexts m_merged;
};

bool Merger::held(const FieldKind &kind, const QString &value) const
{
    for (int field : kind.fields) {
        if (sameValue(field, m_merged[size_t(field)], value))
            return true;
    }
    return false;
}

void Merger::Keep(const FieldKind &kind, const QString &value)
{
    // A value a field of its kind already holds, the chosen one included, is dropped. With Email1
    // a@x and Email2 b@x taken, a third contact's c@x finds no blank field and becomes "EMail on
    // the merged contact: c@x".
    if (value.trimmed().isEmpty() || held(kind, value))
        return;
    for (int field : kind.fields) {
        QString &free = m_merged[size_t(field)];
        if (free.trimmed().isEmpty()) {
            free = value;
            return;
        }
    }
    addLine(QStringLiteral("%1 on the merged contact: %2").arg(QLatin1String(kind.label), value));
}

void Merger::KeepNotes(const QString &notes)
{
    for (const QString &line : notes.split(LineBreak)) {
        if (!line.trimmed().isEmpty())
            addLine(line);
    }
}

// A line the notes hold already, also inside a longer note, is not added twice.
void Merger::addLine(const QString &line)
{
    QString &notes = m_merged[size_t(Notes)];
    // Only the notes are checked here, so merging again finds the labelled line already there and
    // does not add it a second time.
    if (notes.split(LineBreak).contains(line) || (line.contains(LineBreak) && notes.contains(line)))
        return;
    notes = notes.isEmpty() ? line : notes + LineBreak + line;
}

// The value the field keeps: the chosen contact's, else the first contact's. Where that is
// empty, the field is free and takes the first value of the others.
int chosen(const std::vector<FieldTexts> &contacts, int choice)
{
    // -1, or any index out of range, falls back to the first contact.
    return choice >= 0 && size_t(choice) < contacts.size() ? choice : 0;
}

} // namespace

FieldChoices FirstValues()
{
    FieldChoices choices;
    choices.fill(-1);
    return choices;
}

FieldTexts MergeFieldTexts(const std::vector<FieldTexts> &contacts, const FieldChoices &choices)
{
    if (contacts.empty())
        return {};
    Merger merger(contacts.front());
    for (const FieldKind &kind : kinds()) {
        for (int field : kind.fields)
            merger.TakeChoice(field, contacts[size_t(chosen(contacts, choices[size_t(field)]))][size_t(field)]);
    }
    // The first contact's notes are already in the merger, so its lines are skipped here and the
    // others' new lines are appended after them.
    for (const FieldTexts &contact : contacts)
        merger.KeepNotes(contact[size_t(Notes)]);
    for (const FieldKind &kind : kinds()) {
        for (const FieldTexts &contact : contacts) {
            for (int field : kind.fields)
                merger.Keep(kind, contact[size_t(field)]);
        }
    }
    return merger.Result();
}
