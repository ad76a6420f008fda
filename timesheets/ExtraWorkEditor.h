// The housekeeping and average-piecework entry editor: one extra-work record of a worker, priced from
// the hourly rate of its kind and carried into the worker's extra-work row of the monthly timesheet.
#pragma once

#include "ui/LookupCombo.h"

#include "data/Dataset.h"

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace domain {
class ExtraWorkStore;
}
namespace directories {
class WorkerList;
}

namespace timesheets {

class NomenclaturePicker;

// The register's day a record is written on: its date, whether it is paid as a day off, its shift.
struct ExtraWorkDay {
    QDate day;
    bool dayOff = false;
    int shift = 1;
};

// A saved record as the register lists it.
struct ExtraWorkRow {
    int id = 0;
    int worker = 0;
    QString workerName;
    int nomenclature = 0;
    QString nomenclatureName;
    int kind = 0;
    QString hours;
    bool night = false;
};

class ExtraWorkEditor : public QDialog {
    Q_OBJECT
public:
    ExtraWorkEditor(domain::ExtraWorkStore& extraWork, directories::WorkerList& workers,
                    NomenclaturePicker& nomenclature, QWidget* parent = nullptr);

    enum class Mode { Add, Change };
    Mode mode() const { return mode_; }

    // A new housekeeping record of the day / a change of a saved record (its night flag is shown, not
    // changed); true when saved.
    bool add(const ExtraWorkDay& day);
    bool change(const ExtraWorkRow& row, const ExtraWorkDay& day);

    // The hourly price of a record: the rate, doubled on a day off, then times 1.2 for night work,
    // rounded as the statements write it.
    static double recordPrice(double rate, bool dayOff, bool night);

    // The kinds of extra work with the hourly rate of each (parameter cnt), open while the editor is.
    data::Dataset& kinds() { return kinds_; }
    // The worker and the nomenclature group chosen (0: none).
    int workerId() const { return workerId_; }
    int nomenclatureId() const { return nomenclatureId_; }

    QGroupBox* fields;               // "Закрыто мастером"
    QLineEdit* workerBox;            // the worker's name
    QPushButton* workerButton;       // the worker picker
    QLineEdit* nomenclatureBox;      // the group's caption
    QPushButton* nomenclatureButton; // the nomenclature picker
    ui::LookupCombo* kindBox;
    QLineEdit* hoursBox;     // hours, digits only
    QLineEdit* rateBox;      // the kind's hourly rate
    QLineEdit* amountBox;    // the pay: price times hours
    QCheckBox* nightBox;     // "Ночные"
    QPushButton* saveButton; // "Записать"
    QPushButton* exitButton; // "Выход"

public Q_SLOTS:
    void pickWorker();
    void pickNomenclature();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    bool edit(Mode mode);
    // Whether a kind with a rate is chosen.
    bool kindChosen() const;
    double rate() const;
    // The rate and the pay of the hours typed, at the factors the save will apply.
    void showAmounts();
    void focusNextToFill(QWidget* picked);

    domain::ExtraWorkStore& extraWork_;
    directories::WorkerList& workers_;
    NomenclaturePicker& nomenclature_;
    data::Dataset& kinds_; // the extra-work store's
    Mode mode_ = Mode::Add;
    ExtraWorkDay day_;
    int recordId_ = 0;
    int workerId_ = 0;       // 0 while no worker is chosen
    int nomenclatureId_ = 0; // 0 while no group is chosen
};

} // namespace timesheets
