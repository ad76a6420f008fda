// The housekeeping and average-piecework entry editor: one extra-work record of a worker, priced from
// the hourly rate of its kind and carried into the worker's extra-work row of the monthly timesheet.
#pragma once

#include "data/Dataset.h"
#include "ui/LookupCombo.h"

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

class Forms;

// Opened by the register (ExtraWorkRegister), which prepares every value before each opening and supplies the
// day, the day-off flag, the shift number and, when changing, the current record.
class ExtraWorkEditor : public QDialog {
    Q_OBJECT
public:
    explicit ExtraWorkEditor(Forms& forms, QWidget* parent = nullptr);

    // The editor's mode: 0 add a record, 1 change the register's current record.
    int Tag = 0;
    int workerId = 0;       // 0 while no worker is chosen
    int nomenclatureId = 0; // 0 while no group is chosen

    // The kinds of extra work with the hourly rate of each (parameter cnt); opened by the register
    // around each opening of the editor.
    data::Query type_work;

    QGroupBox* GroupBox1; // "Закрыто мастером"
    QLineEdit* Edit1;     // the worker's name
    QPushButton* Button3; // worker picker
    QLineEdit* Edit2;     // the group's caption
    QPushButton* Button4; // nomenclature picker
    ui::LookupCombo* cb_type_work;
    QLineEdit* Edit6;     // hours, digits only
    QLineEdit* DBEdit1;   // the kind's hourly rate
    QLineEdit* DBEdit2;   // the pay: price times hours
    QCheckBox* CBox1;     // "Ночные"
    QPushButton* Button1; // "Записать"
    QPushButton* Button6; // "Выход"

    // The hourly price of a record: the rate, doubled on a day off, then times 1.2 for night work,
    // rounded as the statements write it.
    static double recordPrice(double rate, bool dayOff, bool night);

public Q_SLOTS:
    void Button3Click();
    void Button4Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    // Whether a kind with a rate is chosen.
    bool kindChosen() const;
    double rate();
    bool dayOff() const;
    // The rate and the pay of the hours typed, at the factors the save will apply.
    void showAmounts();

    Forms& forms_;
};
