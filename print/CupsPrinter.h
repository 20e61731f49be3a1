#pragma once

#include <QPageLayout>
#include <QString>
#include <memory>

struct cups_dest_s;
struct _cups_dinfo_s;

// The system's default printer as the printing system describes it at the moment it is made.
class CupsPrinter {
public:
    // Throws PrinterError "There is no default printer currently selected" when the printing
    // system names no default printer or cannot be reached, and "The printout was not sent to
    // PRINTER: " with the system's reason when it cannot describe the printer.
    CupsPrinter();

    // The printer's default paper, with the border it cannot print on as the margins. Throws
    // PrinterError "Printer selected is not valid" when the printer names no paper it knows.
    QPageLayout DefaultPageLayout() const;
    // The printer's default resolution in dots per inch, or 1200 when it names none.
    int DefaultResolution() const;
    // Queues a PDF file as one job, printed with the printer's own default settings. Throws
    // PrinterError "The printout was not sent to PRINTER: " with the system's reason when the
    // job is not accepted.
    void PrintFile(const QString &path, const QString &title) const;

private:
    struct DestFree {
        void operator()(cups_dest_s *dest) const;
    };
    struct InfoFree {
        void operator()(_cups_dinfo_s *info) const;
    };
    std::unique_ptr<cups_dest_s, DestFree> m_dest;
    std::unique_ptr<_cups_dinfo_s, InfoFree> m_info;
};
