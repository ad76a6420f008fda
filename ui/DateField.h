// The program's date boxes: DD.MM.YYYY with a drop-down calendar, typed into alike wherever the mouse
// lands. A click selects the day, the month or the year under it, so that typing replaces that part
// and moves on to the next, as typing after Tab does ("12112026" typed after a click into the day
// gives 12.11.2026).
#pragma once

class QDateEdit;

namespace ui {

void dateField(QDateEdit* edit);

} // namespace ui
