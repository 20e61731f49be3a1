#pragma once

#include "vcard/ContactCard.h"

#include <vector>

// For each field, which contact's value the merged contact keeps; -1 for the first contact's.
using FieldChoices = std::array<int, std::size(ContactFields)>;
FieldChoices FirstValues();

// One contact of the contacts' fields, in their order, keeping every value: each field takes
// the chosen value, and every other value of it goes into a free field of the same kind (a
// second e-mail address into an empty "EMail 2", a number into an empty Home 2 or Biz 2),
// else into the notes as a labelled line ("EMail on the merged contact: ..."). A value the
// merged contact holds already, in a field or in such a line, is not added again, so that
// merging a merged contact once more repeats nothing. The notes of all are joined, each line
// once.
FieldTexts MergeFieldTexts(const std::vector<FieldTexts> &contacts, const FieldChoices &choices = FirstValues());
