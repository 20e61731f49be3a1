#pragma once

#include "print/PrintSurface.h"
#include "tests/StandIn.h"

#include <QColor>
#include <QFont>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <ostream>

// What a print job drew, page by page.
struct PrintRecord {
    struct Text {
        int page; // 1 for the first page
        QPoint at;
        QString text;
        bool operator==(const Text &other) const
        {
            return page == other.page && at == other.at && text == other.text;
        }
    };
    int jobsBegun = 0;
    int jobsEnded = 0;
    int jobsAborted = 0;
    int pages = 0; // pages of the job begun last
    QSize printable; // of the job begun last, in the device's dots
    QFont font;
    QColor color;
    QList<Text> texts; // of the job begun last

    QStringList Texts() const;
    // The texts of each page, the first page first.
    QList<QStringList> PageTexts() const;
};

// How a failing expectation shows a drawn text.
void PrintTo(const PrintRecord::Text &text, std::ostream *out);
void PrintTo(const QString &text, std::ostream *out);

// A surface with simple fixed metrics that draws nothing: each UTF-16 unit is CharWidth wide
// (or the width given), every text and the font's cell TextHeight high, the average character
// as wide as each one.
class FixedMetricsSurface : public PrintSurface {
public:
    static constexpr int CharWidth = 10;
    static constexpr int TextHeight = 20;

    explicit FixedMetricsSurface(QSize page, int charWidth = CharWidth) : m_page(page), m_charWidth(charWidth) {}
    QSize PrintableSize() const override { return m_page; }
    void SetFont(const QFont &, const QColor &) override {}
    int CellHeight() const override { return TextHeight; }
    int AverageCharWidth() const override { return m_charWidth; }
    QSize MeasureText(const QString &text) const override { return QSize(int(text.size()) * m_charWidth, TextHeight); }
    void DrawText(const QPoint &, const QString &) override {}
    void NewPage() override {}
    void EndJob() override {}
    void AbortJob() override {}

private:
    QSize m_page;
    int m_charWidth;
};

// Passes every operation on to another surface and records what was drawn.
class TracingSurface : public PrintSurface {
public:
    TracingSurface(PrintRecord &record, std::unique_ptr<PrintSurface> surface);
    QSize PrintableSize() const override { return m_surface->PrintableSize(); }
    void SetFont(const QFont &font, const QColor &color) override;
    int CellHeight() const override { return m_surface->CellHeight(); }
    int AverageCharWidth() const override { return m_surface->AverageCharWidth(); }
    QSize MeasureText(const QString &text) const override { return m_surface->MeasureText(text); }
    void DrawText(const QPoint &topLeft, const QString &text) override;
    void NewPage() override;
    void EndJob() override;
    void AbortJob() override;

private:
    PrintRecord &m_record;
    std::unique_ptr<PrintSurface> m_surface;
};

// Hands the program recording surfaces with fixed metrics while it lives.
class RecordingPrinter {
public:
    explicit RecordingPrinter(QSize page = QSize(2000, 100000), int charWidth = FixedMetricsSurface::CharWidth);
    PrintRecord record;

private:
    const StandIn<PrintSurfaceFactory> m_printer;
};

// Points the printing system's client at the scheduler behind the given socket while it
// lives, with no printer chosen through the environment.
class CupsServerOverride {
public:
    explicit CupsServerOverride(const QString &socket);
    ~CupsServerOverride();

private:
    struct Saved {
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Saved> m_saved;
};
