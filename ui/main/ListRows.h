#pragma once

#include "ui/main/PackedStrings.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

// Room for rows inserted after a load, so that inserting one does not copy a million
// places to a larger buffer, which the first Add would wait for.
inline constexpr size_t RoomForInsertedRows = 4096;

// The rows of a list, each an item and its code, in the list's order. The rows loaded
// together keep the order they came in and a permutation puts them in the list's order;
// rows inserted later are kept apart. Inserting or deleting a row moves one number of the
// permutation, 4 bytes a row behind it, and never a text. The texts of a deleted row stay
// until the next load.
class ListRows {
public:
    ListRows() = default;
    // Place i of the list holds loaded row order[i]; an empty order keeps the loaded order.
    ListRows(PackedStrings items, PackedStrings codes, std::vector<quint32> order = {});

    qsizetype size() const { return qsizetype(m_order.size()); }
    QStringView Item(qsizetype row) const;
    QStringView Code(qsizetype row) const;
    void Insert(qsizetype row, QStringView item, QStringView code);
    void Remove(qsizetype row);

private:
    struct Texts {
        PackedStrings items;
        PackedStrings codes;
    };
    struct Place {
        const Texts &texts;
        qsizetype index;
    };
    Place PlaceOf(qsizetype row) const;

    Texts m_loaded;
    Texts m_inserted;
    std::vector<quint32> m_order;
};
