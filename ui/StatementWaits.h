// How the windows wait for a statement: the connection sends it from a thread of its own while the
// window's thread runs a local event loop, so that every window keeps painting. After a quarter second
// the active window shows what it waits for ("Ждём: месяц перестраивается на другом рабочем месте"),
// how long it has waited, and "Отмена" (Esc), which stops the statement on the server. Meanwhile:
//  - keys the operator types are held and delivered, in order, once the wait is over, to the fields
//    they were typed into (while those are still shown and no other box is in front of them);
//  - mouse clicks outside the wait's panel and requests to close a window are refused;
//  - a guarded handler that comes due (a timer, a queued call; ui/Guarded.h) runs once it is over.
// When the server gives up waiting (data::WaitLimits), the operator chooses "Повторить" (the default)
// or "Отмена"; nothing of the action is written, and what is typed in the windows stays.
#pragma once

#include "data/Waits.h"

#include <functional>

namespace data {
class Connection;
}

namespace ui {

class StatementWaits : public data::Waiter {
public:
    // Waits for the connection's statements from now on, until destroyed.
    explicit StatementWaits(data::Connection& connection);
    ~StatementWaits() override;
    StatementWaits(const StatementWaits&) = delete;
    StatementWaits& operator=(const StatementWaits&) = delete;

    void wait(data::RunningStatement& statement) override;
    bool tryAgain(const data::DbError& error) override;

private:
    data::Connection& connection_;
};

// A statement is being waited for now.
bool waitUnderWay();
// Runs the handler once no statement is waited for any more (at once when none is).
void afterWaits(std::function<void()> handler);

// The question asked when a statement gave up waiting: "Повторить" (the default) or "Отмена".
bool askTryAgain(const data::DbError& error);

// How soon a statement's wait is shown, and how long a statement may take before the window's own
// events are looked at (most statements end well within it, and nothing else runs meanwhile).
inline constexpr int kWaitShownAfterMs = 250;
inline constexpr int kQuietWaitMs = 100;

} // namespace ui
