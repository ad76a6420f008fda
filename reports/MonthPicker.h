// The month a month window works on: a month list and a year list in one row, offering the years of
// the timesheets and starting on the month before today's (the month the payroll office closes).
#pragma once

#include "domain/Month.h"
#include "timesheets/MonthChoice.h"

#include <QComboBox>
#include <QWidget>
#include <functional>

namespace data {
class Connection;
}

namespace reports {

class MonthPicker : public QWidget {
    Q_OBJECT
public:
    MonthPicker(data::Connection& connection, QWidget* parent = nullptr);

    domain::Month month() const { return choice_.month(); }
    // Shows the month, as if the user had chosen it.
    void select(const domain::Month& month);
    // Runs the action when another month is chosen.
    void onChange(const std::function<void()>& action);

    QComboBox* monthBox;
    QComboBox* yearBox;

private:
    timesheets::MonthChoice choice_;
    std::function<void()> changed_;
};

} // namespace reports
