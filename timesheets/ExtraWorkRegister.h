// The housekeeping and average-piecework register of a day: the extra-work records of the chosen day,
// added and changed through the extra-work editor, deleted with their timesheet adjustment, and the
// average-piecework prices of the month calculated from the journal.
#pragma once

#include "timesheets/ExtraWorkEditor.h"
#include "timesheets/NomenclaturePicker.h"
#include "ui/ClosedMonthTitle.h"
#include "ui/DbGrid.h"

#include "data/Dataset.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace timesheets {

class ExtraWorkRegister : public QDialog {
    Q_OBJECT
public:
    ExtraWorkRegister(domain::ExtraWorkStore& extraWork, domain::DirectoryStore& directories,
                      directories::WorkerList& workers, QWidget* parent = nullptr);

    // Opens the register on a day (the journal date) and shows it modally; the day-off flag keeps its
    // state. The list is closed again when the register closes. Returns the dialog's result.
    int openOn(const QDate& day);

    // The records of the day in the date box (parameter d_date).
    data::Dataset& records() { return records_; }
    ExtraWorkEditor& editor() { return editor_; }
    NomenclaturePicker& nomenclaturePicker() { return nomenclature_; }
    // The shift new records receive: 1 from the first activation on.
    int shiftNumber() const { return shiftNumber_; }
    // Whether records may be added, changed, deleted and priced (the read-only auditor only looks).
    void allowChanges(bool allowed);

    ui::DbGrid* grid;
    QPushButton* addButton;
    QPushButton* changeButton;
    QPushButton* deleteButton;
    QPushButton* averagePriceButton; // "Расчитать ср.сд."
    QDateEdit* dateEdit;             // the day shown
    QCheckBox* dayOffBox; // "Выходной": records saved while ticked are paid as on a day off
    QPushButton* exitButton;

public Q_SLOTS:
    // Reads the list of the day again on its row number; new records get shift 1.
    void activate();
    void showDay();
    void markDayOff();
    void addRecord();
    void changeRecord();
    void deleteRecord();
    void priceAveragePiecework();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    // Reads the list of the date box's day again and goes back to the row number (0: the first row).
    void loadList(int recNo);
    ExtraWorkDay day() const;

    domain::ExtraWorkStore& extraWork_;
    data::Dataset& records_; // the extra-work store's
    ui::ClosedMonthTitle closedTitle_;
    NomenclaturePicker nomenclature_;
    ExtraWorkEditor editor_;
    int shiftNumber_ = 1;
    bool mayChange_ = true;
};

} // namespace timesheets
