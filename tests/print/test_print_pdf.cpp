#include "print/ContactPrintout.h"
#include "print/PainterSurface.h"
#include "print/PrinterTextDevice.h"
#include "tests/PrintRecorder.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

#include <random>

namespace {

bool IsOneCharacter(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return finder.toNextBoundary() == text.size();
}

} // namespace

// The surface of the real printer, writing a PDF file: the device's rules hold with real
// font metrics for text in any script, and every piece drawn lies within the printable width.
TEST(PainterSurfaceTest, PrintsTextOfAnyScriptIntoAPdfWithinThePrintableArea)
{
    QTemporaryDir folder;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(folder.filePath("out.pdf"));
    PrintRecord record;
    SetPrintSurfaceFactory([&](const QString &) {
        return std::make_unique<TracingSurface>(record, std::make_unique<PainterSurface>(pdf));
    });
    QFont windowFont(QStringLiteral("Liberation Sans"));
    windowFont.setPixelSize(11);
    const QStringList values = {
        QStringLiteral("    Name:Ann"),
        QStringLiteral("    Notes:") + QStringLiteral("wide ").repeated(2000),
        QString::fromUtf8("Ελληνικά русский 中文字符 العربية עברית हिन्दी 한국어 \U0001F600 e\u0301").repeated(40),
        QStringLiteral("a\tb\tc\r\nd\fe"),
    };
    PrinterTextDevice &printer = Printer();
    printer.Open();
    printer.SetFont(PrintoutFont(windowFont), Qt::black);
    for (const QString &value : values)
        printer.WriteLine(value);
    printer.Close();
    SetPrintSurfaceFactory({});

    const QFontMetrics metrics(PrintoutFont(windowFont), &pdf);
    const QRect printable = pdf.pageRect(QPrinter::DevicePixel).toRect();
    QString drawn;
    for (const PrintRecord::Text &text : record.texts) {
        drawn += text.text;
        if (!IsOneCharacter(text.text)) {
            EXPECT_LE(text.at.x() + metrics.horizontalAdvance(text.text), printable.width()) << text.text.toStdString();
        }
        EXPECT_LE(text.at.y() + metrics.height(), printable.height());
    }
    EXPECT_EQ(drawn, values.join(QString()).remove(QRegularExpression(QStringLiteral("[\t\n\f\r]"))));
    // 12 points at 1200 dots per inch: an em of 200 dots, the line a little more.
    ASSERT_GE(record.texts.size(), 2);
    const int lineAdvance = record.texts.at(1).at.y() - record.texts.at(0).at.y();
    EXPECT_GT(lineAdvance, 200);
    EXPECT_LT(lineAdvance, 270);
    EXPECT_GT(record.pages, 2);
    EXPECT_GT(QFileInfo(folder.filePath("out.pdf")).size(), 0);
}

// Shaping is most of the cost of a printout: Latin text goes unshaped, without kerning, while
// every other script is shaped, or Arabic letters would print unjoined.
TEST(PainterSurfaceTest, MeasuresLatinTextUnshapedAndEveryOtherScriptShaped)
{
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath("out.pdf"));
    pdf.setResolution(600);
    PainterSurface surface(pdf);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(12);
    surface.SetFont(font, Qt::black);
    const QFont shaped(font, &pdf);
    QFont unshaped(shaped);
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    const struct {
        QString text;
        bool shape;
    } cases[] = {{QStringLiteral("AVAVAV Wa To"), false}, {QString::fromUtf8("العربية"), true}};
    for (const auto &c : cases) {
        const int shapedWidth = QFontMetrics(shaped).horizontalAdvance(c.text);
        const int unshapedWidth = QFontMetrics(unshaped).horizontalAdvance(c.text);
        ASSERT_NE(shapedWidth, unshapedWidth) << "shaping must show in the width of " << c.text.toStdString();
        EXPECT_EQ(surface.MeasureText(c.text).width(), c.shape ? shapedWidth : unshapedWidth) << c.text.toStdString();
    }
    surface.EndJob();
}

// Printable ASCII is measured by adding its characters' advances: the width must be the one
// Qt gives the whole unshaped text, at every resolution a printer may have.
TEST(PainterSurfaceTest, MeasuresPrintableAsciiToTheWidthQtGivesIt)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> length(1, 80);
    std::uniform_int_distribution<int> character(0x20, 0x7e);
    for (const int resolution : {300, 600, 1200}) {
        QTemporaryDir folder;
        QPdfWriter pdf(folder.filePath("out.pdf"));
        pdf.setResolution(resolution);
        PainterSurface surface(pdf);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(12);
        surface.SetFont(font, Qt::black);
        QFont unshaped(font, &pdf);
        unshaped.setStyleStrategy(QFont::PreferNoShaping);
        const QFontMetrics metrics(unshaped);
        for (int i = 0; i < 2000; ++i) {
            QString text;
            for (int n = length(random); n > 0; --n)
                text += QChar(char16_t(character(random)));
            ASSERT_EQ(surface.MeasureText(text), QSize(metrics.horizontalAdvance(text), metrics.height()))
                << resolution << " dpi: " << text.toStdString();
        }
        surface.EndJob();
    }
}
