// The main window's vCard commands: contacts in from a file of another address book or a
// phone, and out to one.
#include "ui/main/Uni_Main.h"

#include "desktop/ErrorReport.h"
#include "desktop/Errors.h"
#include "store/BulkTransaction.h"
#include "store/ContactImport.h"
#include "store/ContactRows.h"
#include "store/ContactTable.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/ExportFile.h"
#include "ui/FileDialogs.h"
#include "ui/WaitCursor.h"
#include "ui/main/CodeListBox.h"
#include "vcard/ContactCard.h"
#include "vcard/ImportSummary.h"
#include "vcard/PendingCards.h"
#include "vcard/VCardReader.h"
#include "vcard/VCardWriter.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QString FileFilter = QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)");
// The export hands the file its text in pieces of about this size.
constexpr qsizetype WriteBytes = 1024 * 1024;

QStringList columns()
{
    QStringList names{QLatin1String(KeyColumn)};
    for (const ContactField &field : ContactFields)
        names << QLatin1String(field.column);
    return names;
}

void storeCard(const CardRow &contact, ContactImport &import, ImportSummary &summary)
{
    const QStringList fields(contact.fields.cbegin(), contact.fields.cend());
    const QStringList keys = contact.uid.isEmpty() ? QStringList() : ContactKeysOfUid(contact.uid);
    const ContactImport::Stored stored = import.Store(contact.uid, keys, fields);
    if (stored.outcome == ContactImport::Added)
        summary.Added(stored.key, contact.binaryLeftOut);
    else
        summary.Found(stored.key, contact.binaryLeftOut);
}

// Each transaction stores cards read before it, for a quarter of a second at most; the
// reading before the next one is the room between them.
void storeCards(PendingCards &pending, ContactImport &import, ImportSummary &summary)
{
    BulkTransaction transaction(DM_Main->connectionName(), [&summary] { summary.Kept(); });
    StoreInTurns(transaction, pending, [&](const CardRow &contact) { storeCard(contact, import, summary); });
}

QString replaceQuestion(qint64 count)
{
    return count == 1 ? QStringLiteral("1 contact in this file is already in the address book. "
                                       "Replace it with the file's version?")
                      : QStringLiteral("%1 contacts in this file are already in the address book. "
                                       "Replace them with the file's version?")
                            .arg(count);
}

// The rows pass through the heap a few at a time; glibc keeps the pages they freed for reuse,
// which after a million rows is megabytes the program would hold for nothing. Going last,
// this gives them back however the export ends.
class ReturnFreedMemory {
public:
    ReturnFreedMemory() = default;
    ReturnFreedMemory(const ReturnFreedMemory &) = delete;
    ReturnFreedMemory &operator=(const ReturnFreedMemory &) = delete;
    ~ReturnFreedMemory()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
};

} // namespace

void Tfrm_Main::ImportvCardFile1Click()
{
    const QString path = GetOpenFileName(this, QStringLiteral("Import vCard File"), FileFilter);
    if (path.isEmpty())
        return;
    ImportSummary summary;
    try {
        ImportvCardContacts(path, summary);
    } catch (const PelmoraError &error) {
        if (summary.KeptCount() == 0)
            throw;
        ShowFirstImported(summary.FirstKey());
        throw PelmoraError(WithFullStop(error.message()) + u'\n' + summary.KeptText());
    }
    ShowFirstImported(summary.FirstKey());
    ShowInfo(summary.Text());
}

// A card whose UID names a contact already here is that contact: the person decides once, at
// the end, whether such contacts take the file's version. Every other readable card becomes
// a new contact under a new key. A failure part-way keeps the contacts stored before it, and
// a file that is no vCard stores none.
void Tfrm_Main::ImportvCardContacts(const QString &path, ImportSummary &summary)
{
    // Opening a pipe or a device would wait for a writer that may never come.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        throw PelmoraError(FileFailure("read", path, QStringLiteral("not a regular file")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PelmoraError(FileFailure("read", path, file.errorString()));
    VCardReader reader(file);
    PendingCards pending(reader, file, summary);
    std::optional<ContactImport> import;
    {
        const WaitCursor busy;
        pending.ReadMore();
        // Nothing is made in the file for one that holds no contact.
        if (!pending.Empty()) {
            import.emplace(DM_Main->connectionName());
            storeCards(pending, *import, summary);
        }
    }
    if (!reader.FoundCard())
        throw PelmoraError(QStringLiteral("\"%1\" is not a vCard file").arg(QDir::toNativeSeparators(path)));
    summary.SetUnknownCharsets(reader.UnknownCharsets(), reader.MoreUnknownCharsets());
    const qint64 found = import ? import->SetAsideCount() : 0;
    if (found == 0 || AskQuestion(replaceQuestion(found)) != IDYES)
        return;
    const WaitCursor busy;
    BulkTransaction transaction(DM_Main->connectionName());
    transaction.CommitAfter([&] { summary.Replaced(import->ReplaceSetAside(transaction)); });
}

void Tfrm_Main::ShowFirstImported(const QString &key)
{
    if (key.isEmpty())
        return;
    RefreshContactList();
    SelectAndShow(lstContact->IndexOfCode(key));
}

void Tfrm_Main::ExporttovCardFile1Click()
{
    const QString path = GetSaveFileName(this, QStringLiteral("Export to vCard File"), QStringLiteral("contacts.vcf"),
                                         FileFilter);
    if (path.isEmpty())
        return;
    const qint64 exported = ExportvCardContacts(path);
    ShowInfo(QStringLiteral("Exported ") + Counted(exported, "contact.", "contacts."));
}

// Every contact in the list's order, read a few at a time and written as it is read.
qint64 Tfrm_Main::ExportvCardContacts(const QString &path)
{
    const ReturnFreedMemory afterwards;
    const WaitCursor busy;
    ContactRows rows(DM_Main->connectionName(), SortbyName1->isChecked() ? ContactRows::ByName : ContactRows::TableOrder);
    ExportFile file(path);
    const QStringList names = columns();
    QList<int> fields;
    for (const QString &column : names)
        fields << rows.FieldIndex(column);
    // The contact's values and the text are kept from one row to the next, so that their
    // room is made once.
    ContactValues contact;
    QByteArray text;
    text.reserve(2 * WriteBytes);
    while (rows.Next()) {
        for (int i = 0; i < names.size(); ++i)
            contact[names.at(i)] = rows.Value(fields.at(i));
        VCardWriter::AppendCard(text, CardFromContact(contact));
        if (text.size() >= WriteBytes) {
            file.Write(text);
            text.resize(0);
        }
    }
    file.Write(text);
    file.Commit();
    return rows.Count();
}
