/*
 * Each print job begins through one replaceable factory, which starts out as the default printer's
 * job.
 */
#include "print/PrintSurface.h"

#include "desktop/Seam.h"
#include "print/DefaultPrinter.h"

namespace {
Seam<std::unique_ptr<PrintSurface>(const QString &)> Factory(BeginDefaultPrinterJob);
} // namespace

void SetPrintSurfaceFactory(PrintSurfaceFactory factory)
{
    Factory.Replace(std::move(factory));
}

std::unique_ptr<PrintSurface> BeginPrintJob(const QString &documentName)
{
    return Factory(documentName);
}
