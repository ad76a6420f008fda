// The one month chooser: a month list and a year list (the month names of domain/Month.h, the years
// 2007 to the year after today's and every year the timesheets hold). A window either gives it two
// lists of its own layout (MonthChoice) or places the ready row with its label (MonthPicker).
#pragma once

#include "domain/Month.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;

namespace ui {

// The years a year list offers, ascending and each once: 2007 to the year after today's and every
// year the timesheet table holds rows of.
QList<int> offeredYears(const QList<int>& tableYears, const QDate& today);

// The month list and the year list of a window.
class MonthChoice {
public:
    // Fills the month list with the month names and the year list with offeredYears() without table
    // years, and selects today's month (ui::Clock).
    MonthChoice(QComboBox* months, QComboBox* years);

    // Offers the years (keeping the chosen one when it is still offered).
    void setYears(const QList<int>& years);
    // Offers the years of offeredYears() (today from ui::Clock) and selects the day's month and year.
    void offerAndSelect(const QList<int>& tableYears, const QDate& day);
    // Selects the day's month and year; a year not offered is added to the list.
    void select(const QDate& day);

    // The chosen month.
    domain::Month month() const;
    QString monthName() const; // as shown in the month list
    QString yearText() const;  // as shown in the year list

    // Runs the action when the user chooses another month or year.
    void onChange(const std::function<void()>& action);

private:
    QComboBox* months_;
    QComboBox* years_;
};

// The month a month window works on: "Месяц:", the month list and the year list in one row, offering
// the timesheets' years and starting on the month before today's (the month the payroll office closes).
class MonthPicker : public QWidget {
    Q_OBJECT
public:
    MonthPicker(const QList<int>& tableYears, QWidget* parent = nullptr);

    domain::Month month() const { return choice_.month(); }
    // Shows the month, as if the user had chosen it.
    void select(const domain::Month& month);
    // Runs the action when another month is chosen.
    void onChange(const std::function<void()>& action);

    QComboBox* monthBox;
    QComboBox* yearBox;

private:
    MonthChoice choice_;
    std::function<void()> changed_;
};

} // namespace ui
