// The money of one journal entry as the journal will show it once saved, so that what an editor or the
// fast-entry grid shows before saving is what the journal shows after.
#pragma once

#include <QtGlobal>

namespace domain {

// The price an entry is saved with: its unit price rounded to four decimals, halves to even, as the
// statement writes it.
double savedPrice(double unitPrice);

// The sum the journal shows for an entry: (quantity - rejects) times the saved price, rounded to the
// kopeck with halves away from zero, as the server rounds it.
double journalSum(qint64 quantity, qint64 rejects, double unitPrice);

} // namespace domain
