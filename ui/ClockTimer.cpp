/*
 * Keeps every live ClockTimer in a list. advanceClock uses the list to find started timers whose
 * due moment, set from Clock::now on start, has passed, and fires their timeout directly.
 */
#include "ui/ClockTimer.h"

#include "ui/Clock.h"

#include <QList>
#include <QMetaObject>

namespace ui {

namespace {
QList<ClockTimer*>& timers() {
    static QList<ClockTimer*> all;
    return all;
}
} // namespace

ClockTimer::ClockTimer(QObject* parent)
    : QTimer(parent) {
    timers().append(this);
}

ClockTimer::~ClockTimer() {
    timers().removeOne(this);
}

void ClockTimer::start() {
    due_ = Clock::now().addMSecs(interval());
    QTimer::start();
}

void ClockTimer::stop() {
    due_ = QDateTime();
    QTimer::stop();
}

void advanceClock(int milliseconds) {
    const QDateTime now = Clock::now().addMSecs(milliseconds);
    Clock::set(now);
    // The timers are recounted from this copy.
    const QList<ClockTimer*> started = timers(); // a timeout may make or delete timers
    for (ClockTimer* timer : started) {
        // This skips timers deleted by an earlier timeout, timers that are stopped and timers not
        // yet due.
        if (!timers().contains(timer) || !timer->isActive() || !timer->due_.isValid() || timer->due_ > now)
            continue;
        // A single-shot timer is stopped before it fires, so a handler that restarts it sets a
        // fresh due moment.
        if (timer->isSingleShot())
            timer->stop();
        else
            timer->due_ = now.addMSecs(timer->interval());
        // QTimer's own signal, as its event would emit it.
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    }
}

} // namespace ui
