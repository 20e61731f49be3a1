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
#include "ui/FileDialogs.h"
#include "ui/WaitCursor.h"
#include "ui/main/CodeListBox.h"
#include "vcard/ContactCard.h"
#include "vcard/ImportSummary.h"
#include "vcard/VCardReader.h"
#include "vcard/VCardWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace {

const QString FileFilter = QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)");
// The export hands the file its text in pieces of about this size.
constexpr qsizetype WriteBytes = 1024 * 1024;
// The cards read before they are stored: the time spent reading is room for other programs
// to write between two transactions (see BulkTransaction), and the text read is bounded.
constexpr qint64 ReadingMilliseconds = 120;
constexpr qsizetype BatchBytes = 4 * 1024 * 1024;

QStringList columns()
{
    QStringList names{QLatin1String(KeyColumn)};
    for (const ContactField &field : ContactFields)
        names << QLatin1String(field.column);
    return names;
}

// The next cards of the file that are contacts; the others are named in the summary. A batch
// takes the rest of the file where that is less than it has read, so that no short batch
// comes last, which would wait for its room instead of reading.
std::vector<CardContact> readBatch(VCardReader &reader, const QIODevice &file, ImportSummary &summary)
{
    std::vector<CardContact> batch;
    qsizetype bytes = 0;
    QElapsedTimer reading;
    reading.start();
    const qint64 unread = file.bytesAvailable();
    bool toTheEnd = false;
    VCard card;
    while (bytes < BatchBytes && reader.Read(card)) {
        CardContact contact = card.complete ? ContactFromCard(card) : CardContact();
        if (!contact.named) {
            summary.Unreadable(card.line);
            continue;
        }
        for (const QString &value : std::as_const(contact.fields))
            bytes += value.size();
        batch.push_back(std::move(contact));
        if (!toTheEnd && reading.elapsed() >= ReadingMilliseconds) {
            const qint64 left = file.bytesAvailable();
            if (left > unread - left)
                break;
            toTheEnd = true;
        }
    }
    return batch;
}

void storeCard(const CardContact &contact, ContactImport &import, ImportSummary &summary)
{
    QStringList fields;
    fields.reserve(qsizetype(std::size(ContactFields)));
    for (const ContactField &field : ContactFields)
        fields << contact.fields.value(QLatin1String(field.column));
    const QStringList keys = contact.uid.isEmpty() ? QStringList() : ContactKeysOfUid(contact.uid);
    const ContactImport::Stored stored = import.Store(contact.uid, keys, fields);
    if (stored.outcome == ContactImport::Added)
        summary.Added(stored.key, contact.binaryLeftOut);
    else
        summary.Found(stored.key, contact.binaryLeftOut);
}

QString replaceQuestion(qint64 count)
{
    return count == 1 ? QStringLiteral("1 contact in this file is already in the address book. "
                                       "Replace it with the file's version?")
                      : QStringLiteral("%1 contacts in this file are already in the address book. "
                                       "Replace them with the file's version?")
                            .arg(count);
}

// The file an export writes: made beside the target, which it replaces only once whole, so
// that a failure leaves the old file as it was. A new file is readable by its owner alone; a
// file replaced keeps its mode. Every write is checked and goes straight to the file: a full
// disk shows first as a short write, and writing the rest then gives the system's reason.
class ExportFile {
public:
    explicit ExportFile(const QString &path)
        : m_path(path)
        , m_file(path)
    {
        const bool replacing = QFileInfo::exists(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || (!replacing && !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
            fail();
    }

    void Write(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const qint64 written = m_file.write(bytes.data(), bytes.size());
            if (written <= 0)
                fail();
            bytes = bytes.sliced(written);
        }
    }

    void Commit()
    {
        if (!m_file.commit())
            fail();
    }

private:
    [[noreturn]] void fail() { throw PelmoraError(FileFailure("write", m_path, m_file.errorString())); }

    QString m_path;
    QSaveFile m_file;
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
    ContactImport import(DM_Main->connectionName());
    StoreCards(reader, file, import, summary);
    if (!reader.FoundCard())
        throw PelmoraError(QStringLiteral("\"%1\" is not a vCard file").arg(QDir::toNativeSeparators(path)));
    summary.SetUnknownCharsets(reader.UnknownCharsets(), reader.MoreUnknownCharsets());
    const qint64 found = import.SetAsideCount();
    if (found == 0 || AskQuestion(replaceQuestion(found)) != IDYES)
        return;
    const WaitCursor busy;
    BulkTransaction transaction(DM_Main->connectionName());
    transaction.CommitAfter([&] { summary.Replaced(import.ReplaceSetAside(transaction)); });
}

// Cards are read in batches outside any transaction and each batch stored in one.
void Tfrm_Main::StoreCards(VCardReader &reader, const QIODevice &file, ContactImport &import, ImportSummary &summary)
{
    const WaitCursor busy;
    std::vector<CardContact> batch = readBatch(reader, file, summary);
    BulkTransaction transaction(DM_Main->connectionName(), [&summary] { summary.Kept(); });
    transaction.CommitAfter([&] {
        for (;;) {
            for (const CardContact &contact : batch) {
                storeCard(contact, import, summary);
                transaction.CommitIfDue();
            }
            transaction.Commit();
            batch = readBatch(reader, file, summary);
            if (batch.empty())
                return;
            transaction.Begin();
        }
    });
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
