// The batch commands of closed months and the change history:
//   piecework close <database> <server> --month MM.YYYY [--force] [--wait SECONDS]
//   piecework reopen <database> <server> --month MM.YYYY --reason TEXT [--wait SECONDS]
//   piecework history <database> <server> [--month MM.YYYY] [--worker N] [--since DD.MM.YYYY]
// Without a database and a server they take those of the site settings. No display, no login: the
// history records the operating-system user and the host, as the windows do. Exit status 0 done,
// 1 refused (with the reason: the month's check found something, a month closed already or not
// closed, a reason too short), 2 could not run.
#pragma once

namespace batch {

int closeMain(int argc, char* argv[]);
int reopenMain(int argc, char* argv[]);
int historyMain(int argc, char* argv[]);

} // namespace batch
