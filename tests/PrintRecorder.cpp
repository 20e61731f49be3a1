/*
 * Records what a print job draws while passing every call on to a surface with fixed metrics.
 * RecordingPrinter installs a factory that wraps a new FixedMetricsSurface in a TracingSurface for
 * each job, and every TracingSurface writes into the printer's one PrintRecord. A new
 * TracingSurface resets pages, printable size and texts, so those describe only the latest job,
 * while the job counters keep adding up across jobs. CupsServerOverride saves and clears the
 * CUPS-related environment variables, points CUPS_SERVER at a socket, and puts the variables back
 * when it is destroyed.
 */
#include "tests/PrintRecorder.h"

#include <QFile>
#include <cups/cups.h>

QStringList PrintRecord::Texts() const
{
    QStringList all;
    for (const Text &text : texts)
        all << text.text;
    return all;
}

QList<QStringList> PrintRecord::PageTexts() const
{
    // byPage starts with one empty list per page, and page numbers start at 1, so page 1 fills
    // index 0; with pages 2 and texts on pages 1, 2, 2 the result is [[a], [b, c]].
    QList<QStringList> byPage(pages);
    for (const Text &text : texts)
        byPage[text.page - 1] << text.text;
    return byPage;
}

void PrintTo(const PrintRecord::Text &text, std::ostream *out)
{
    *out << "page " << text.page << " (" << text.at.x() << ", " << text.at.y() << ") \"" << text.text.toStdString()
         << '"';
}

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

TracingSurface::TracingSurface(PrintRecord &record, std::unique_ptr<PrintSurface> surface)
    : m_record(record), m_surface(std::move(surface))
{
    // jobsBegun keeps counting across jobs, but pages restarts at 1 and texts is cleared, so a
    // second job's record replaces the first one's.
    ++m_record.jobsBegun;
    m_record.pages = 1;
    m_record.printable = m_surface->PrintableSize();
    m_record.texts.clear();
}

void TracingSurface::SetFont(const QFont &font, const QColor &color)
{
    m_record.font = font;
    m_record.color = color;
    m_surface->SetFont(font, color);
}

void TracingSurface::DrawText(const QPoint &topLeft, const QString &text)
{
    // Each text is stamped with the current page count, which only NewPage raises, so texts drawn
    // before the first NewPage get page 1.
    m_record.texts << PrintRecord::Text{m_record.pages, topLeft, text};
    m_surface->DrawText(topLeft, text);
}

void TracingSurface::NewPage()
{
    ++m_record.pages;
    m_surface->NewPage();
}

void TracingSurface::EndJob()
{
    ++m_record.jobsEnded;
    m_surface->EndJob();
}

void TracingSurface::AbortJob()
{
    ++m_record.jobsAborted;
    m_surface->AbortJob();
}

RecordingPrinter::RecordingPrinter(QSize page, int charWidth)
    : m_printer(SetPrintSurfaceFactory, [this, page, charWidth](const QString &) {
        return std::make_unique<TracingSurface>(record, std::make_unique<FixedMetricsSurface>(page, charWidth));
    })
{
}

namespace {
const char *const CupsVariables[] = {"CUPS_SERVER", "PRINTER", "LPDEST"};
} // namespace

CupsServerOverride::CupsServerOverride(const QString &socket)
{
    for (const char *name : CupsVariables) {
        // Whether a variable is set is kept apart from its value, because a variable set to an
        // empty value differs from one that is not set at all.
        m_saved << Saved{name, qEnvironmentVariableIsSet(name), qgetenv(name)};
        qunsetenv(name);
    }
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    cupsSetServer(nullptr); // read the environment again, and drop the connection made before
}

CupsServerOverride::~CupsServerOverride()
{
    for (const Saved &saved : m_saved) {
        if (saved.set)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
    // The client has to read the restored environment again, or it would keep using the overridden
    // server.
    cupsSetServer(nullptr);
}
