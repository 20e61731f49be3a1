#pragma once

#include "ui/main/PackedStrings.h"
#include "ui/main/UniformRowsView.h"

#include <vector>

class PackedListModel;

// A list box that keeps a code beside every item: code i belongs to item i, and the two are
// loaded, inserted and deleted together. The control never reorders them, so it is used
// unsorted.
class TCodeListBox : public UniformRowsView {
    Q_OBJECT
public:
    explicit TCodeListBox(QWidget *parent = nullptr);

    int count() const;
    QString ItemText(int index) const;
    QString Code(int index) const;

    // The codes of the selected items in list order, joined by blanks; empty when none is.
    QString GetSelectedCodes() const;
    // The first code equal to code, by default ignoring letter case; -1 when there is none.
    int IndexOfCode(const QString &code, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive) const;
    // The first item that begins with prefix, the letters a to z compared without regard to
    // case and every other character as it is; -1 when there is none.
    int IndexOfPrefix(const QString &prefix) const;

    // The selected item, -1 for none. Setting it from code raises no Click.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Whether the caller knows that the items stand in folded order (m_inFoldedOrder), which
    // spares the list a pass over them all.
    enum class FoldedOrder { ToBeChecked, Known };
    // Replaces items and codes together; raises no Click and leaves nothing selected. Place
    // i of the list shows items[order[i]]; an empty order keeps the order given.
    void Reload(PackedStrings items, PackedStrings codes, std::vector<quint32> order = {},
                FoldedOrder folded = FoldedOrder::ToBeChecked);
    // Puts an item and its code at index, or takes them out; raises no Click. The other
    // items keep their selection.
    void InsertItem(int index, QStringView item, QStringView code);
    void DeleteItem(int index);

signals:
    // The user changed the selection with the mouse or the keyboard.
    void Click();

private:
    PackedListModel *m_items;
    // Whether the items stand in the order of their names with A to Z folded, the order the
    // database sorts a name column in; then a prefix is found by halving, not by a walk.
    bool m_inFoldedOrder = false;
    bool m_selectingFromCode = false;
};
