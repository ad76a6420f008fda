// The typed inputs of a journal entry's number fields: one table that the entry editor, the fast
// entry grid and the import are each driven through, so that all three are seen to take the same
// ranges and to say the same.
#pragma once

namespace testing {

// A Qt Test table with the columns
//   field   (int, a domain::EntryField: quantity, rejects, colour or hours),
//   typed   (QString, the keys typed after a click into the box),
//   box     (QString, what the box, or the grid's cell, holds after them),
//   saved   (QString, the value saved; empty when the entry is refused),
//   message (QString, the field's rule when it is refused: shown beside the box as the keys are
//            refused, named when the entry is saved, and the import's message for the row).
// An entry is otherwise 12 pieces, 0 rejects, 8 hours and, for a painting operation, colour 5.
void entryNumberTable();

} // namespace testing
