#include "store/ListShape.h"
#include "store/Uni_DM.h"
#include "tests/Fixtures.h"

#include <gtest/gtest.h>

namespace {

struct ShapeCase {
    const char *file;
    QString change; // run on a file made as make-contacts-db makes it
    bool sortsTable;
    ListShape::Ties ties;
};

// The shapes whose list by name the program keeps up row by row: a file made by its own tool,
// empty or full and analysed, and files where another program left only a plain index of
// names or none. The shape is read from the engine's plan, whose wording SQLite may change
// from one version to the next: a wording the program no longer follows turns the one-row
// updates off without a word, and so fails here.
const ShapeCase ShapeCases[] = {
    {"made by the program's own tool", {}, false, ListShape::Ties::KeyThenRowid},
    {"full and analysed",
     QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                    "insert into contacts (pkcontact, contactname) select 'K-' || i, 'Name ' || (i % 50) from n; "
                    "analyze"),
     false, ListShape::Ties::KeyThenRowid},
    {"with an index of names alone",
     QStringLiteral("drop index contacts_by_name; create index by_name on contacts (contactname)"), false,
     ListShape::Ties::Rowid},
    {"without an index of names", QStringLiteral("drop index contacts_by_name"), true, ListShape::Ties::Rowid},
};

} // namespace

TEST(ListShape, TheListByNameIsKeptUpRowByRowInEveryFileThatAllowsIt)
{
    for (const ShapeCase &c : ShapeCases) {
        const ContactsFolder folder;
        if (!c.change.isEmpty())
            folder.Exec(c.change);
        const auto module = OpenDataModule(folder);
        const ListShape shape = ReadListShape(DM_Main->connectionName());
        EXPECT_TRUE(shape.rowids) << c.file;
        EXPECT_TRUE(shape.onlyKeyUnique) << c.file;
        EXPECT_EQ(shape.sortsTable, c.sortsTable) << c.file;
        EXPECT_EQ(int(shape.ties), int(c.ties)) << c.file;
    }
}
