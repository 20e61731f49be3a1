#include "ui/main/Uni_Main.h"

#include "print/ContactPrintout.h"
#include "print/PrinterTextDevice.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/main/CodeListBox.h"

void Tfrm_Main::PrintAll1Click()
{
    if (lstContact->count() > 0)
        PrintContacts(BindTexts(Statements::SelectLike, {QStringLiteral("%")}));
}

// The selection only decides whether anything is printed; what is printed is the contact
// whose details are shown, read by its key exactly: as a pattern, a key holding % or _, or
// differing from another only in letter case, would bring other contacts too.
void Tfrm_Main::PrintSelected1Click()
{
    if (!HasSelection(QStringLiteral("Please select a contact to print.")))
        return;
    PrintContacts(BindTexts(Statements::SelectByKey, {DisplayedContactKey()}));
}

// The job begins before the rows are read. Whatever fails after that, the job is aborted, so
// that no partial printout reaches the paper and the printer is free for the next printout.
void Tfrm_Main::PrintContacts(const SqlStatement &contacts)
{
    PrinterTextDevice &printer = Printer();
    printer.Open();
    try {
        printer.SetFont(PrintoutFont(font()), palette().color(QPalette::WindowText));
        SqlText = contacts;
        OpenQuery(DM_Main->qry_Tmp, SqlText);
        WriteContacts(printer, DM_Main->qry_Tmp);
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.Close();
}
