/*
 * Holds a fixed moment for tests and a replaceable build stamp. While the fixed moment is invalid,
 * which it is by default, now() and today() read the system clock.
 */
#include "ui/Clock.h"

namespace ui {
namespace {
QDateTime fixedMoment;
BuildStampText replacedStamp;
} // namespace

QDate Clock::today() {
    return now().date();
}

QDateTime Clock::now() {
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime& moment) {
    fixedMoment = moment;
}

BuildStampText buildStampText() {
    // A replaced stamp counts only while its date is set.
    if (!replacedStamp.date.isEmpty()) return replacedStamp;
    return {QStringLiteral(__DATE__), QStringLiteral(__TIME__)};
}

void setBuildStampText(const BuildStampText& stamp) {
    replacedStamp = stamp;
}

} // namespace ui
