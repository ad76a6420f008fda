// The commands the payroll office's scripts run without windows:
//   piecework statements [<database> <server>] --month MM.YYYY --out FILE.pdf [--wait SECONDS]
//   piecework check [<database> <server>] --month MM.YYYY [--wait SECONDS]
// Without a database and a server they take those of the site settings. They need no display, no
// login and no version gate, and only read the database. Like every batch command they wait for other
// workstations 60 s, or the seconds given with --wait; then they give up with exit status 2, saying
// what they waited for.
#pragma once

namespace batch {

// The program's entry for each command (argv[1] names it). Exit status: statements 0 written, 1 the
// month has no workers (no file); check 0 clean, 1 disagreements found; both 2 when the command
// could not run (its arguments, the settings, the database, a wait that gave up, or the file).
int statementsMain(int argc, char* argv[]);
int checkMain(int argc, char* argv[]);

} // namespace batch
