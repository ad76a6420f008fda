// The program speaks Russian whatever the machine's locale: month and day names, Monday as the first
// day of the week, and the texts of the standard dialogs. Numbers do not follow the locale: the
// program writes them itself, always with "." as the point and no digit grouping.
#pragma once

namespace ui {

// Called once at start-up, before any window exists (the program and the test runner alike).
void setRussianLocale();

} // namespace ui
