/*
 * Puts a month list and a year list in one row and keeps the choice in a timesheets::MonthChoice.
 * This widget adds only the label, the starting choice and one change action.
 */
#include "reports/MonthPicker.h"

#include "domain/TimesheetStore.h"
#include "ui/Clock.h"

#include <QHBoxLayout>
#include <QLabel>

namespace reports {

MonthPicker::MonthPicker(data::Connection& connection, QWidget* parent)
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
    // The start is today less one month: 15 March selects February, and 31 March falls back to the
    // end of February.
    choice_.offerAndSelect(domain::TimesheetStore(connection).tableYears(), ui::Clock::today().addMonths(-1));
}

void MonthPicker::select(const domain::Month& month) {
    // Choosing the month already shown does nothing and runs no action.
    if (month == choice_.month()) return;
    choice_.select(month.first());
    if (changed_) changed_();
}

void MonthPicker::onChange(const std::function<void()>& action) {
    // A later call replaces the action; the lambda reads changed_ when it runs, so it runs the
    // newest action.
    changed_ = action;
    choice_.onChange([this] {
        if (changed_) changed_();
    });
}

} // namespace reports
