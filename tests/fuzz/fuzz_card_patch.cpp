// The card patcher on cards and edits the fuzzer makes: a card it patches must read back as
// exactly the fields meant, with all else the card held, and stay as it is when patched the
// same way again; it may refuse a card, never make a worse one. A violation aborts.
//
// The input is a card followed by twelve bytes, one a field in the field table's order from
// the last byte on, each choosing what becomes of its field: kept, emptied, in upper or lower
// case, one of the tricky values below, or another field's value.
#include "tests/sync/PatchCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QList<QString> &trickyValues()
{
    static const QList<QString> values = {
        QString(), QStringLiteral("Anna Berg"), QStringLiteral("First line\r\nSecond line"), QStringLiteral("lone\rbreak\n"),
        QStringLiteral("a;b,c\\d\\n"), QStringLiteral("=3D=\r\n"), QStringLiteral("END:VCARD"), QStringLiteral("x\r\n TEL:1"),
        QStringLiteral("tel:+49 30 1"), QStringLiteral("  "), QString(QChar(0)) + QStringLiteral("nul"),
        QStringLiteral("\u00e4\u00df \u738b \U0001F600"), QString(QChar(0xFEFF)) + QStringLiteral("mark"),
        QString(QChar(0xD83D)) + QStringLiteral("lone"), QString(200, QLatin1Char('x'))};
    return values;
}

QString edited(const ContactValues &fields, const QString &value, unsigned choice)
{
    switch (choice % 8) {
    case 3:
        return QString();
    case 4:
        return value.toUpper();
    case 5:
        return value.toLower();
    case 6:
        return trickyValues().at(qsizetype(choice / 8) % trickyValues().size());
    case 7:
        return fields.value(QLatin1String(ContactFields[(choice / 8) % std::size(ContactFields)].column));
    default:
        return value;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    unsigned choices[std::size(ContactFields)];
    for (unsigned &choice : choices)
        choice = input.ConsumeIntegral<uint8_t>();
    const std::vector<char> bytes = input.ConsumeRemainingBytes<char>();
    const QByteArray card(bytes.data(), qsizetype(bytes.size()));
    const CardView view = ViewCard(card);
    if (!view.readable)
        return 0;
    const ContactValues from = EditableOfCard(view);
    ContactValues to;
    for (size_t i = 0; i < std::size(ContactFields); ++i) {
        const QString column = QLatin1String(ContactFields[i].column);
        to.insert(column, edited(from, from.value(column), choices[i]));
    }
    const std::string fault = PatchFault(card, to, false);
    if (!fault.empty()) {
        std::fprintf(stderr, "patched card is wrong: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
