/*
 * Decides how each day column of a month looks and colours the header titles to match: dayKind
 * classifies a day, dayTitleColour turns that kind into a colour, and ColouredTitles keeps one
 * colour per section and applies it each time a title is painted.
 */
#include "timesheets/DayColumns.h"

#include <QStyleOptionHeader>

namespace timesheets {

DayKind dayKind(const Month& month, int day) {
    // This check comes first, so month.day() only ever sees days inside the month; day 30 of a
    // 28-day month is PastEnd.
    if (day > month.days()) return DayKind::PastEnd;
    return month.day(day).dayOfWeek() >= 6 ? DayKind::Weekend : DayKind::Workday;
}

ColouredTitles::ColouredTitles(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setHighlightSections(false);
    setMinimumSectionSize(1); // day columns are narrower than the style's least width
}

void ColouredTitles::setTitleColour(int section, const QColor& colour) {
    if (colour.isValid())
        colours_.insert(section, colour);
    else
        colours_.remove(section);
    viewport()->update();
}

QColor ColouredTitles::titleColour(int section) const {
    return colours_.value(section);
}

void ColouredTitles::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const QColor colour = colours_.value(logicalIndex);
    if (colour.isValid()) option->palette.setColor(QPalette::ButtonText, colour);
}

QColor dayTitleColour(DayKind kind) {
    switch (kind) {
    case DayKind::Weekend:
        return kWeekendRed;
    case DayKind::PastEnd:
        return kSilver;
    case DayKind::Workday:
        break;
    }
    // An invalid colour, which setTitleColour treats as a return to the default title colour.
    return {};
}

} // namespace timesheets
