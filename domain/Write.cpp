/*
 * Runs a store's write inside its own Transaction and starts it again according to how it failed.
 * A MovedMeanwhile restarts it until kMostStarts moves have been counted. A lock-wait timeout
 * loops for as long as the connection's tryAgainOrThrow returns. A deadlock or serialization
 * conflict gets one silent retry. Each pass builds a fresh Transaction, so the previous pass's
 * transaction has gone out of scope before the next one begins.
 */
#include "domain/Write.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"

namespace domain {

namespace {

// How often a write whose record keeps moving starts again before it gives up.
constexpr int kMostStarts = 5;

} // namespace

void runWrite(data::Connection& connection, const std::function<bool(data::Transaction&)>& write) {
    bool retried = false;
    int moves = 0;
    for (;;) {
        try {
            data::Transaction transaction(connection);
            if (write(transaction)) transaction.commit();
            return;
        } catch (const MovedMeanwhile&) {
            // The fifth move throws a DbError with state 40001. Moves are counted across the whole
            // call and are never reset by the other kinds of retry.
            if (++moves == kMostStarts)
                throw data::DbError(
                    QStringLiteral("Запись всё время меняют на других рабочих местах; повторите действие"),
                    QString(), QStringLiteral("40001"));
        } catch (const data::DbError& e) {
            if (e.gaveUpWaiting()) {
                connection.tryAgainOrThrow(e); // returns when the operator wants it run again
                continue;
            }
            // A second concurrency conflict, or any other error, propagates to the caller.
            if (retried || !e.concurrencyConflict()) throw;
            retried = true;
        }
    }
}

void runWrite(data::Connection& connection, const std::function<bool()>& write) {
    runWrite(connection, [&write](data::Transaction&) { return write(); });
}

int readInteger(data::Connection& connection, const QString& statement) {
    return data::scalar(connection, statement).toInt();
}

} // namespace domain
