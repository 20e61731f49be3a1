#pragma once

#include "vcard/VCardReader.h"
#include "vcard/VCardWriter.h"

#include <QBuffer>
#include <gtest/gtest.h>

// The sanitizers make reading many times slower and keep what is freed: tests that read
// large files read a tenth of them under the sanitizers, and measure no memory there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr qint64 SanitizerShare = 10;
#else
inline constexpr qint64 SanitizerShare = 1;
#endif

// The cards of a file held in memory, as the reader gives them.
inline QList<VCard> ReadCards(const QByteArray &file, QStringList *unknownCharsets = nullptr)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(buffer);
    QList<VCard> cards;
    for (VCard card; reader.Read(card);)
        cards << card;
    if (unknownCharsets)
        *unknownCharsets = reader.UnknownCharsets();
    return cards;
}

// The one card of a file, which must be complete.
inline VCard OnlyCard(const QByteArray &file)
{
    const QList<VCard> cards = ReadCards(file);
    EXPECT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards.value(0).complete);
    return cards.value(0);
}

inline QByteArray WrittenCard(const QList<VCardProperty> &properties)
{
    QByteArray file;
    VCardWriter::AppendCard(file, properties);
    return file;
}

// A property of the name and value, with these types.
inline VCardProperty Property(const QString &name, const QStringList &components, const QStringList &types = {})
{
    VCardProperty property;
    property.name = name;
    property.components = components;
    if (!types.isEmpty())
        property.parameters.insert(QStringLiteral("TYPE"), types);
    return property;
}
