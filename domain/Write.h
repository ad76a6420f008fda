// What the stores' writes share: their transaction with its retries, the seam tests hold a write at,
// and how a write ended.
#pragma once

#include <QString>
#include <functional>

namespace data {
class Connection;
class Transaction;
} // namespace data

namespace domain {

// The points between the steps of a write where tests hold it while another workstation acts.
enum class WriteStep {
    Read,    // a change or delete has read where its record stands, or rows are checked; no lock yet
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
    QString batch = {}; // what the history calls a batch of rows saved together (empty: fast entry)
};

// Raised inside a write whose record moved (to another worker or month) between its first read and
// its locks: the write starts again from its first read.
struct MovedMeanwhile {};

// Runs a write in its own transaction: committed when the write returns true, rolled back when it
// returns false. When the server aborts it as a deadlock or a serialization failure it runs once more
// without telling anyone; when its record moved meanwhile it starts again (a few times); when it gave
// up waiting for another workstation, it runs again as often as the operator asks
// (data::Connection::tryAgainOrThrow). The write is
// given the transaction, so the stores' saves it calls run inside it (their ...In variants).
void runWrite(data::Connection& connection, const std::function<bool(data::Transaction&)>& write);
void runWrite(data::Connection& connection, const std::function<bool()>& write);

// The integer a one-value statement reads (a count, a sum); no row or null reads as 0.
int readInteger(data::Connection& connection, const QString& statement);

// A write has come to the step: its seam, if any, is called.
inline void reach(const WriteOptions& options, WriteStep step) {
    if (options.seam) options.seam(step);
}

} // namespace domain
