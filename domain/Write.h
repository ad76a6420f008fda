// What the stores' writes share: their transaction with its retries, the seam tests hold a write at,
// how a write ended, and the sending of a statement.
#pragma once

#include <QString>
#include <functional>

namespace data {
class Command;
class Connection;
} // namespace data

namespace domain {

// The points between the steps of a write where tests hold it while another workstation acts.
enum class WriteStep {
    Read,    // a change or delete has read where its record stands, before any lock
    Locked,  // every lock is taken; nothing is written yet
    Written, // everything is written; the transaction is about to commit
};
using WriteSeam = std::function<void(WriteStep)>;

// How a save, change or delete ended.
enum class WriteResult {
    Done,
    Duplicate, // refused: an entry with the same key exists (rolled back before anyone is told)
    Missing,   // the record no longer exists (deleted at another workstation); nothing written
};

struct WriteOptions {
    WriteSeam seam = {};
    // The command the record's own statement (insert, update, delete) is sent through: a window's,
    // which keeps the text; none sends it on the connection.
    data::Command* statement = nullptr;
};

// Raised inside a write whose record moved (to another worker or month) between its first read and
// its locks: the write starts again from its first read.
struct MovedMeanwhile {};

// Runs a write in its own transaction: committed when the write returns true, rolled back when it
// returns false. When the server aborts it as a deadlock or a serialization failure it runs once more
// without telling anyone; when its record moved meanwhile it starts again (a few times). Inside a
// transaction of the caller it runs once, in that transaction.
void runWrite(data::Connection& connection, const std::function<bool()>& write);

// Sends a statement through the command when there is one, otherwise on the connection.
void send(data::Connection& connection, data::Command* through, const QString& statement);
// Reads one integer of a one-row statement; no row reads as 0.
int readInteger(data::Connection& connection, const QString& statement, const QString& column);

// A write has come to the step: its seam, if any, is called.
inline void reach(const WriteOptions& options, WriteStep step) {
    if (options.seam) options.seam(step);
}

} // namespace domain
