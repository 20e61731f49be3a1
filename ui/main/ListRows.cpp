/*
 * Keeps a list's rows as two stores of texts, those loaded together and those inserted later, and
 * maps each place of the list to a slot through m_order. A slot below the loaded count indexes the
 * loaded texts and any higher slot indexes the inserted texts. Insert adds texts and one slot
 * number, Remove drops only the slot number, and texts are never freed.
 */
#include "ui/main/ListRows.h"

#include <numeric>

ListRows::ListRows(PackedStrings items, PackedStrings codes, std::vector<quint32> order)
    : m_loaded{std::move(items), std::move(codes)}
    , m_order(std::move(order))
{
    Q_ASSERT(m_loaded.items.size() == m_loaded.codes.size());
    // The room is reserved before an empty order is filled, so the iota fill and later inserts
    // both use the one buffer.
    m_order.reserve(size_t(m_loaded.items.size()) + RoomForInsertedRows);
    if (m_order.empty()) {
        m_order.resize(size_t(m_loaded.items.size()));
        // An empty order becomes the identity: place i holds loaded row i.
        std::iota(m_order.begin(), m_order.end(), 0u);
    }
    Q_ASSERT(qsizetype(m_order.size()) == m_loaded.items.size());
}

ListRows::Place ListRows::PlaceOf(qsizetype row) const
{
    const qsizetype slot = m_order[size_t(row)];
    const qsizetype loaded = m_loaded.items.size();
    // With 10 loaded rows, slot 12 is inserted row 2.
    return slot < loaded ? Place{m_loaded, slot} : Place{m_inserted, slot - loaded};
}

QStringView ListRows::Item(qsizetype row) const
{
    const Place place = PlaceOf(row);
    return place.texts.items.at(place.index);
}

QStringView ListRows::Code(qsizetype row) const
{
    const Place place = PlaceOf(row);
    return place.texts.codes.at(place.index);
}

void ListRows::Insert(qsizetype row, QStringView item, QStringView code)
{
    // Slots go on from the loaded rows and count every text ever inserted, removed ones included,
    // because their texts stay in m_inserted.
    const auto slot = quint32(m_loaded.items.size() + m_inserted.items.size());
    m_inserted.items.append(item);
    m_inserted.codes.append(code);
    m_order.insert(m_order.begin() + row, slot);
}

void ListRows::Remove(qsizetype row)
{
    m_order.erase(m_order.begin() + row);
}
