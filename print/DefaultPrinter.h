#pragma once

#include <QString>
#include <memory>

class PrintSurface;

// Begins a job on the system's default printer, looked up anew at every printout, laid out on
// that printer's default paper at its default resolution. The pages are spooled into a PDF
// file of the job's own, which goes to the printer only when the job ends: a job that is
// aborted sends nothing. Throws PrinterError "There is no default printer currently selected"
// when the printing system names no default printer, "Printer selected is not valid" when no
// pages can be spooled for it, or the system's reason.
std::unique_ptr<PrintSurface> BeginDefaultPrinterJob(const QString &documentName);
