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

#include <deque>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QString FileFilter = QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)");
// The export hands the file its text in pieces of about this size.
constexpr qsizetype WriteBytes = 1024 * 1024;
// Cards are read while no transaction is open, so that reading is the room other programs
// get to write between two transactions (see BulkTransaction); those read and not yet stored
// hold a few MB at most.
constexpr qint64 ReadingMilliseconds = 120;
constexpr qsizetype PendingBytes = 4 * 1024 * 1024;

QStringList columns()
{
    QStringList names{QLatin1String(KeyColumn)};
    for (const ContactField &field : ContactFields)
        names << QLatin1String(field.column);
    return names;
}

// The cards of a file that are contacts, read and not yet stored, in the file's order; the
// others are named in the summary.
class PendingCards {
public:
    PendingCards(VCardReader &reader, const QIODevice &file, ImportSummary &summary)
        : m_reader(reader)
        , m_file(file)
        , m_summary(summary)
    {
    }

    // Reads on for a while, unless the file is at its end or enough cards wait. Where the
    // rest of the file is less than this reading has read, it reads to the end, so that no
    // short reading comes last, too short to be the room before the last transaction.
    void ReadMore()
    {
        QElapsedTimer reading;
        reading.start();
        const qint64 unread = m_file.bytesAvailable();
        bool toTheEnd = false;
        VCard card;
        while (!m_atEnd && m_bytes < PendingBytes) {
            if (!toTheEnd && reading.elapsed() >= ReadingMilliseconds) {
                const qint64 left = m_file.bytesAvailable();
                if (left > unread - left)
                    return;
                toTheEnd = true;
            }
            m_atEnd = !m_reader.Read(card);
            if (!m_atEnd)
                take(card);
        }
    }
    bool Empty() const { return m_cards.empty(); }
    CardContact Take()
    {
        CardContact contact = std::move(m_cards.front());
        m_cards.pop_front();
        m_bytes -= bytesOf(contact);
        return contact;
    }

private:
    static qsizetype bytesOf(const CardContact &contact)
    {
        qsizetype bytes = 0;
        for (const QString &value : contact.fields)
            bytes += value.size();
        return bytes;
    }
    void take(const VCard &card)
    {
        CardContact contact = card.complete ? ContactFromCard(card) : CardContact();
        if (!contact.named) {
            m_summary.Unreadable(card.line);
            return;
        }
        m_bytes += bytesOf(contact);
        m_cards.push_back(std::move(contact));
    }

    VCardReader &m_reader;
    const QIODevice &m_file;
    ImportSummary &m_summary;
    std::deque<CardContact> m_cards;
    qsizetype m_bytes = 0;
    bool m_atEnd = false;
};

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

// Each transaction stores the cards read before it, for a quarter of a second at most; the
// reading before the next one is the room between them.
void Tfrm_Main::StoreCards(VCardReader &reader, const QIODevice &file, ContactImport &import, ImportSummary &summary)
{
    const WaitCursor busy;
    PendingCards pending(reader, file, summary);
    pending.ReadMore();
    if (pending.Empty())
        return;
    BulkTransaction transaction(DM_Main->connectionName(), [&summary] { summary.Kept(); });
    transaction.CommitAfter([&] {
        for (;;) {
            while (!pending.Empty() && !transaction.Due())
                storeCard(pending.Take(), import, summary);
            transaction.Commit();
            pending.ReadMore();
            if (pending.Empty())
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
