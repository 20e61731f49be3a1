#pragma once

class StaticQuery;
class TCodeListBox;

// Replaces the list's names and keys with the rows of query's result, in the order it
// returned them: the name of each row as the item, its key as the item's code. The old list
// is let go before the new one is read, so that the two never take memory at once.
void FillContactList(TCodeListBox &list, StaticQuery &query);
