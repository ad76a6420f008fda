// Today's date and the program's build stamp, settable by tests.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace ui {

class Clock {
public:
    static QDate today();
    static QDateTime now();
    // Fixes the clock at the given moment (tests); an invalid value returns to the system clock.
    static void set(const QDateTime& moment);
};

// The compiler's build date ("Feb 26 2024", a day below 10 written with a leading blank) and time
// ("21:06:18") of this executable; tests may replace them.
struct BuildStampText {
    QString date;
    QString time;
};

BuildStampText buildStampText();
void setBuildStampText(const BuildStampText& stamp); // an empty date restores the compiled one

} // namespace ui
