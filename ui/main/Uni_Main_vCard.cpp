// The main window's vCard commands: contacts in from a file of another address book or a
// phone, and out to one.
#include "ui/main/Uni_Main.h"

#include "desktop/ErrorReport.h"
#include "desktop/Errors.h"
#include "store/BulkTransaction.h"
#include "store/ContactTable.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/ContactFields.h"
#include "ui/FileDialogs.h"
#include "ui/WaitCursor.h"
#include "ui/main/CodeListBox.h"
#include "vcard/ContactCard.h"
#include "vcard/ImportSummary.h"
#include "vcard/VCardReader.h"
#include "vcard/VCardWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString FileFilter = QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)");
// The export hands the file its text in pieces of about this size.
constexpr qsizetype WriteBytes = 1024 * 1024;

QString fileFailure(const char *verb, const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(verb), QDir::toNativeSeparators(path), reason);
}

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

// Every readable card becomes a new contact under a new key, in one transaction: a failure
// part-way keeps the contacts stored before it, and a file that is no vCard stores none.
void Tfrm_Main::ImportvCardContacts(const QString &path, ImportSummary &summary)
{
    const WaitCursor busy;
    // Opening a pipe or a device would wait for a writer that may never come.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        throw PelmoraError(fileFailure("read", path, QStringLiteral("not a regular file")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PelmoraError(fileFailure("read", path, file.errorString()));
    VCardReader reader(file);
    BulkTransaction transaction(DM_Main->connectionName(), [&summary] { summary.Kept(); });
    transaction.CommitAfter([&] {
        for (VCard card; reader.Read(card);) {
            InsertCardContact(card, summary);
            transaction.CommitIfDue();
        }
    });
    if (!reader.FoundCard())
        throw PelmoraError(QStringLiteral("\"%1\" is not a vCard file").arg(QDir::toNativeSeparators(path)));
    summary.SetUnknownCharsets(reader.UnknownCharsets());
}

void Tfrm_Main::InsertCardContact(const VCard &card, ImportSummary &summary)
{
    const CardContact contact = card.complete ? ContactFromCard(card) : CardContact();
    if (!contact.named) {
        summary.Unreadable(card.line);
        return;
    }
    const QString key = NewContactKey();
    QStringList values = {key};
    for (const ContactField &field : ContactFields)
        values << contact.fields.value(QLatin1String(field.column));
    SqlText = BindTexts(Statements::InsertContact, values);
    ExecQuery(DM_Main->qry_Pub, SqlText);
    summary.Imported(key, contact.binaryLeftOut);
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
    const int exported = ExportvCardContacts(path);
    ShowInfo(QStringLiteral("Exported ") + Counted(exported, "contact.", "contacts."));
}

// Every contact in the list's order, written to a file beside the target that replaces it
// only once it is whole: a failure leaves no half file and the old one as it was.
int Tfrm_Main::ExportvCardContacts(const QString &path)
{
    const WaitCursor busy;
    SqlText = SortbyName1->isChecked() ? Statements::ExportSortedByName : Statements::ExportInTableOrder;
    StaticQuery &query = DM_Main->qry_Pub;
    OpenQuery(query, SqlText);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PelmoraError(fileFailure("write", path, file.errorString()));
    QStringList columns{QLatin1String(KeyColumn)};
    for (const ContactField &field : ContactFields)
        columns << QLatin1String(field.column);
    QList<int> fields;
    for (const QString &column : columns)
        fields << query.FieldIndex(column);
    // The contact's values and the text are kept from one row to the next, so that their
    // room is made once.
    ContactValues contact;
    QByteArray text;
    text.reserve(2 * WriteBytes);
    for (; !query.Eof(); query.Next()) {
        for (int i = 0; i < columns.size(); ++i)
            contact[columns.at(i)] = query.Value(fields.at(i));
        VCardWriter::AppendCard(text, CardFromContact(contact));
        if (text.size() >= WriteBytes) {
            file.write(text);
            text.resize(0);
        }
    }
    file.write(text);
    if (!file.commit())
        throw PelmoraError(fileFailure("write", path, file.errorString()));
    return query.RecordCount();
}
