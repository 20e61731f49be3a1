#include "print/ContactPrintout.h"

#include "print/PrinterTextDevice.h"
#include "store/ContactTable.h"
#include "store/StaticQuery.h"

#include <QFont>

QFont PrintoutFont(const QFont &windowFont)
{
    QFont font = windowFont;
    font.setPointSize(12);
    // Emoji come from a face with outlines: the colour emoji face that the screen falls back on
    // has none, and would print as nothing.
    font.setFamilies({windowFont.family(), QStringLiteral("Symbola")});
    return font;
}

void WriteContacts(PrinterTextDevice &printer, StaticQuery &rows)
{
    printer.WriteLine(QStringLiteral("    Contacts"));
    printer.WriteLine(QString());
    for (; !rows.Eof(); rows.Next()) {
        // Both fax lines carry the same label; the key is not printed.
        for (const ContactField &field : ContactFields)
            printer.WriteLine(QStringLiteral("    ") + QLatin1String(field.printLabel) + rows.FieldByName(QLatin1String(field.column)));
        printer.WriteLine(QString());
    }
}
