// The version gate as the program runs it: when the login window becomes active and every 30 s for
// the whole run, logged in or not. Every running copy gives way to the newest build that has
// connected: an older copy tells the user and ends.
#pragma once

#include "domain/VersionGate.h"
#include "ui/ClockTimer.h"

#include <QObject>
#include <QTimer>

namespace domain {
class DataModule;
}

namespace startup {

// The running program's stamp (ui::Clock's build stamp, which tests may fix).
domain::BuildStamp currentBuildStamp();

class VersionCheck : public QObject {
    Q_OBJECT
public:
    explicit VersionCheck(domain::DataModule& module, QObject* parent = nullptr);

    // One run: notes this build's stamp and, when a newer build has connected, arms the ending timer,
    // tells the user and ends the program. A database failure is raised (data::DbError).
    void run();
    // A run whose database failure is shown once: while its message, or any other message box, is open,
    // the runs that come due pass by, and so do those that come due while a statement is waited for.
    // When the database cannot be reached the operator chooses between trying again (the default) and
    // leaving the program, which asks first about windows holding unsaved input.
    void runReported();

    // The stamp of the last run.
    const domain::BuildStamp& stamp() const { return stamp_; }

    // Runs the gate every 30 s from the start of the program.
    QTimer periodic;
    // Off until the gate refuses this build; ends the program when it fires (on ui::Clock's time).
    ui::ClockTimer ending;

private:
    domain::DataModule& module_;
    domain::BuildStamp stamp_;
    bool running_ = false; // a run, or its message, is under way
};

} // namespace startup
