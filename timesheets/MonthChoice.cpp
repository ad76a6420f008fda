/*
 * Fills and reads the month and year drop-down pair of a timesheet window, and colours the titles
 * of day columns. The constructor fills the months and selects today. Later, offerAndSelect() and
 * select() merge in more years, and ascendingOnce() keeps the list sorted with no duplicates.
 * month() reads the pair back as a Month. ColouredTitles keeps a colour per header section and
 * applies it whenever that section is styled.
 */
#include "timesheets/MonthChoice.h"

#include "ui/Clock.h"
#include "ui/Guarded.h"

#include <QComboBox>
#include <QStyleOptionHeader>
#include <algorithm>

namespace timesheets {

namespace {

// The first year the year lists offer.
constexpr int kFirstYear = 2007;

// Sorting first lets std::unique drop every duplicate, since it removes only adjacent repeats:
// {2024, 2007, 2024} becomes {2007, 2024}.
QList<int> ascendingOnce(QList<int> years) {
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

} // namespace

DayKind dayKind(const Month& month, int day) {
    // Days past month.days() are caught first, so day 31 of a 30-day month is PastEnd before any
    // date is built from it.
    if (day > month.days()) return DayKind::PastEnd;
    return month.day(day).dayOfWeek() >= 6 ? DayKind::Weekend : DayKind::Workday;
}

QList<int> offeredYears(const QList<int>& tableYears, const QDate& today) {
    QList<int> years = tableYears;
    // If today's year is Y, this adds kFirstYear through Y + 1; table years outside that range
    // stay in the list.
    for (int y = kFirstYear; y <= today.year() + 1; ++y)
        years << y;
    return ascendingOnce(years);
}

MonthChoice::MonthChoice(QComboBox* months, QComboBox* years)
    : months_(months)
    , years_(years) {
    months_->clear();
    months_->addItems(monthNames());
    months_->setMaxVisibleItems(monthNames().size());
    const QDate today = ui::Clock::today();
    setYears(offeredYears({}, today));
    select(today);
}

void MonthChoice::setYears(const QList<int>& years) {
    // The chosen text is saved before clear() so that the same year can be reselected; if it is
    // gone, the first entry is chosen.
    const QString chosen = years_->currentText();
    years_->clear();
    for (int y : years)
        years_->addItem(QString::number(y));
    const int kept = years_->findText(chosen);
    years_->setCurrentIndex(kept >= 0 ? kept : 0);
}

void MonthChoice::offerAndSelect(const QList<int>& tableYears, const QDate& day) {
    setYears(offeredYears(tableYears, ui::Clock::today()));
    select(day);
}

void MonthChoice::select(const QDate& day) {
    // Indices follow the order of monthNames(), so the first month is index 0.
    months_->setCurrentIndex(day.month() - 1);
    const QString year = QString::number(day.year());
    // A year missing from the list, such as one earlier than kFirstYear, is merged in, and the
    // list is rebuilt sorted.
    if (years_->findText(year) < 0) {
        QList<int> years{day.year()};
        for (int i = 0; i < years_->count(); ++i)
            years << years_->itemText(i).toInt();
        setYears(ascendingOnce(years));
    }
    // findText() now finds the year, because it was added above if it was missing.
    years_->setCurrentIndex(years_->findText(year));
}

Month MonthChoice::month() const {
    // The year comes from the list's text, so an empty year list gives year 0.
    return {yearText().toInt(), months_->currentIndex() + 1};
}

QString MonthChoice::monthName() const {
    return months_->currentText();
}

QString MonthChoice::yearText() const {
    return years_->currentText();
}

void MonthChoice::onChange(const std::function<void()>& action) {
    // Only the user's choice counts, not the selection made when the window opens.
    ui::on(months_, &QComboBox::activated, months_, [action](int) { action(); });
    ui::on(years_, &QComboBox::activated, years_, [action](int) { action(); });
}

ColouredTitles::ColouredTitles(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setHighlightSections(false);
    setMinimumSectionSize(1); // day columns are narrower than the style's least width
}

void ColouredTitles::setTitleColour(int section, const QColor& colour) {
    // A valid colour is stored for its section and an invalid one erases the entry; the viewport
    // is then repainted so the change shows at once.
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
    // Only the title's text colour is replaced, after the base style is filled, so the rest of the
    // header styling stays.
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
    // Workdays get an invalid QColor, which setTitleColour() treats as a return to the default.
    return {};
}

} // namespace timesheets
