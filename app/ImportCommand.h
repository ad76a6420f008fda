// The batch command that imports a shift's rows without windows, for a shop-floor terminal or a script:
//
//   piecework import [<database> <server>] --day DD.MM.YYYY --shift N [--day-off] FILE
//
// Without a database and a server it takes those of the site settings.
// FILE holds tab-separated UTF-8 rows as the fast entry window takes them from the clipboard (worker,
// product mark, operation, [colour,] quantity, rejects, hours; a header row is skipped). Every row is
// checked and priced as the entry editor checks and prices one entry; all rows are saved, or none
// (domain/ShiftEntryStore.h). A line per thousand rows checked and written goes to the error output.
// It never runs the version gate and needs no display.
#pragma once

#include <QStringList>

class QTextStream;

namespace batch {

// Exit codes: every row saved; a row refused (each printed with its line, nothing saved); the command
// itself could not run (its arguments, the file, the settings or the database).
enum ImportExit { ImportSaved = 0, ImportRefused = 1, ImportFailed = 2 };

// Runs the command on the arguments that follow "import"; what it saved goes to out, what went wrong
// to err.
int runImport(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The program's entry for the command: its own core application (no window system), the command run
// with the standard output and error streams.
int importMain(int argc, char* argv[]);

} // namespace batch
