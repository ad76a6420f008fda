// A timer that keeps the time of ui::Clock: in the program it runs as any QTimer does; a test moves the
// clock on with advanceClock() and the timers that came due meanwhile fire at once, so a test of a
// delay waits for no real time.
#pragma once

#include <QDateTime>
#include <QTimer>

namespace ui {

class ClockTimer : public QTimer {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    // Starts with interval(): due at Clock::now() plus the interval.
    void start();
    void stop();

private:
    friend void advanceClock(int milliseconds);
    QDateTime due_;
};

// Moves ui::Clock on by the milliseconds (fixing it first at the present moment when it runs on the
// system clock) and fires every started ClockTimer that is due by then, once each; a repeating one
// comes due again an interval later.
void advanceClock(int milliseconds);

} // namespace ui
