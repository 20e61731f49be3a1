#include "sync/FieldMerge.h"

#include "store/ContactTable.h"
#include "sync/SyncRows.h"

namespace {

const QString Notes = QLatin1String(NotesField.column);
const QString LineBreak = QStringLiteral("\r\n");

// The label a field is printed with, numbered where two fields share it (the two faxes).
QString labelOf(const ContactField &field)
{
    const QString label = QString::fromLatin1(field.printLabel).remove(u':');
    int same = 0;
    int position = 0;
    for (const ContactField &other : ContactFields) {
        if (QString::fromLatin1(other.printLabel).remove(u':') == label) {
            ++same;
            if (&other == &field)
                position = same;
        }
    }
    return same > 1 ? QStringLiteral("%1 %2").arg(label).arg(position) : label;
}

// The note with the line added, unless it holds that line already: a merge that runs again
// (a card changed once more while it was sent) must not add it twice.
QString withLine(const QString &note, const QString &line)
{
    if (note.split(LineBreak).contains(line))
        return note;
    return note.isEmpty() ? line : note + LineBreak + line;
}

// The note without the lines shown for the card's properties: when the notes still end in
// those lines, the text before them; otherwise each line equal to a shown one is left out.
QString noteOf(const QString &notes, const CardView &base)
{
    if (notes == SyncRows::Meaning(base.row.value(Notes)))
        return SyncRows::Meaning(base.note);
    const QString shownLines = SyncRows::Meaning(base.shown);
    if (shownLines.isEmpty())
        return notes;
    if (notes.endsWith(shownLines)) {
        QString note = notes.chopped(shownLines.size());
        if (note.isEmpty() || note.endsWith(LineBreak))
            return note.chopped(note.isEmpty() ? 0 : LineBreak.size());
    }
    QStringList shown = shownLines.split(LineBreak);
    QStringList kept;
    for (const QString &line : notes.split(LineBreak)) {
        if (!shown.removeOne(line))
            kept << line;
    }
    return kept.join(LineBreak);
}

ContactValues inCrLf(const ContactValues &fields)
{
    ContactValues meant;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        meant.insert(field.key(), SyncRows::Meaning(field.value()));
    return meant;
}

} // namespace

ContactValues EditableOfCard(const CardView &card)
{
    ContactValues fields = inCrLf(card.row);
    fields.insert(Notes, SyncRows::Meaning(card.note));
    return fields;
}

ContactValues EditableOfRow(const ContactValues &row, const CardView *base)
{
    ContactValues fields = inCrLf(row);
    if (base)
        fields.insert(Notes, noteOf(fields.value(Notes), *base));
    return fields;
}

MergedFields MergeFields(const ContactValues &here, const ContactValues &base, const ContactValues &server)
{
    MergedFields merged;
    QStringList serverLines;
    for (const ContactField &field : ContactFields) {
        const QString column = QLatin1String(field.column);
        const QString mine = here.value(column);
        const QString theirs = server.value(column);
        const QString common = base.value(column);
        if (mine == common || mine == theirs) {
            merged.fields.insert(column, theirs);
        } else if (theirs == common) {
            merged.fields.insert(column, mine);
        } else if (mine.isEmpty() || theirs.isEmpty()) {
            // Emptied on one side and changed on the other: the change wins.
            merged.fields.insert(column, mine.isEmpty() ? theirs : mine);
        } else {
            merged.fields.insert(column, mine);
            merged.conflicts << labelOf(field);
            serverLines << QStringLiteral("%1 on the server: %2").arg(labelOf(field), theirs);
        }
    }
    for (const QString &line : serverLines)
        merged.fields.insert(Notes, withLine(merged.fields.value(Notes), line));
    return merged;
}
