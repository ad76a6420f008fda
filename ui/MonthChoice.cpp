/*
 * Fills a pair of combo boxes with month names and years, and turns their current texts into a
 * domain::Month. MonthChoice holds only pointers to the two boxes, so whoever owns the boxes owns
 * their lifetime; MonthPicker builds its own boxes and wraps a MonthChoice around them. Year lists
 * are always rebuilt through setYears, which keeps the chosen year while it is still offered.
 */
#include "ui/MonthChoice.h"

#include "ui/Clock.h"
#include "ui/Guarded.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace ui {

namespace {

// The first year the year lists offer.
constexpr int kFirstYear = 2007;

// std::unique drops only adjacent repeats, so the sort must come first.
QList<int> ascendingOnce(QList<int> years) {
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

} // namespace

// Table years outside the fixed range are kept, so a table year before kFirstYear becomes the
// first entry of the list.
QList<int> offeredYears(const QList<int>& tableYears, const QDate& today) {
    QList<int> years = tableYears;
    for (int y = kFirstYear; y <= today.year() + 1; ++y)
        years << y;
    return ascendingOnce(years);
}

MonthChoice::MonthChoice(QComboBox* months, QComboBox* years)
    : months_(months)
    , years_(years) {
    months_->clear();
    months_->addItems(domain::monthNames());
    months_->setMaxVisibleItems(domain::monthNames().size());
    const QDate today = Clock::today();
    setYears(offeredYears({}, today));
    select(today);
}

void MonthChoice::setYears(const QList<int>& years) {
    // The chosen year is read before clear(), which empties the current text; when that year is no
    // longer offered, the first year is selected.
    const QString chosen = years_->currentText();
    years_->clear();
    for (int y : years)
        years_->addItem(QString::number(y));
    const int kept = years_->findText(chosen);
    years_->setCurrentIndex(kept >= 0 ? kept : 0);
}

void MonthChoice::offerAndSelect(const QList<int>& tableYears, const QDate& day) {
    setYears(offeredYears(tableYears, Clock::today()));
    select(day);
}

void MonthChoice::select(const QDate& day) {
    // This relies on the month list holding the names in calendar order, as the constructor fills
    // it.
    months_->setCurrentIndex(day.month() - 1);
    const QString year = QString::number(day.year());
    if (years_->findText(year) < 0) {
        QList<int> years{day.year()};
        for (int i = 0; i < years_->count(); ++i)
            years << years_->itemText(i).toInt();
        // Rebuilding through setYears keeps the list ascending and each year once; the year it
        // keeps selected is replaced on the next line.
        setYears(ascendingOnce(years));
    }
    years_->setCurrentIndex(years_->findText(year));
}

domain::Month MonthChoice::month() const {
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
    on(months_, &QComboBox::activated, months_, [action](int) { action(); });
    on(years_, &QComboBox::activated, years_, [action](int) { action(); });
}

MonthPicker::MonthPicker(const QList<int>& tableYears, QWidget* parent)
    : QWidget(parent)
    , monthBox(new QComboBox(this))
    , yearBox(new QComboBox(this))
    , choice_(monthBox, yearBox) {
    monthBox->setObjectName(QStringLiteral("monthBox"));
    yearBox->setObjectName(QStringLiteral("yearBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Месяц:"), this));
    row->addWidget(monthBox);
    row->addWidget(yearBox);
    row->addStretch(1);
    choice_.offerAndSelect(tableYears, Clock::today().addMonths(-1));
}

void MonthPicker::select(const domain::Month& month) {
    // Choosing the month already shown does nothing. Otherwise changed_ is called here, because a
    // selection made in code does not emit activated.
    if (month == choice_.month()) return;
    choice_.select(month.first());
    if (changed_) changed_();
}

void MonthPicker::onChange(const std::function<void()>& action) {
    changed_ = action;
    choice_.onChange([this] {
        if (changed_) changed_();
    });
}

} // namespace ui
