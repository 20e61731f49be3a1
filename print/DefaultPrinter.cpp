#include "print/DefaultPrinter.h"

#include "print/CupsPrinter.h"
#include "print/PainterSurface.h"

#include <QPdfWriter>
#include <QTemporaryFile>

namespace {

// The printer and the file the pages go to, made before the painter begins on the file.
struct Spool {
    explicit Spool(const QString &documentName)
    {
        if (!file.open())
            throw PrinterError(QStringLiteral("Printer selected is not valid"));
        pdf = std::make_unique<QPdfWriter>(file.fileName());
        pdf->setTitle(documentName);
        pdf->setPageLayout(printer.DefaultPageLayout());
        pdf->setResolution(printer.DefaultResolution());
    }

    CupsPrinter printer;
    QTemporaryFile file;
    std::unique_ptr<QPdfWriter> pdf;
};

class DefaultPrinterJob : private Spool, public PainterSurface {
public:
    explicit DefaultPrinterJob(const QString &documentName)
        : Spool(documentName), PainterSurface(*pdf)
    {
    }

    // The job is queued only once its file is whole.
    void EndJob() override
    {
        PainterSurface::EndJob();
        printer.PrintFile(file.fileName(), pdf->title());
    }
};

} // namespace

std::unique_ptr<PrintSurface> BeginDefaultPrinterJob(const QString &documentName)
{
    return std::make_unique<DefaultPrinterJob>(documentName);
}
