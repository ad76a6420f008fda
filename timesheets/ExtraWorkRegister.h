// The housekeeping and average-piecework register of a day: the extra-work records of the chosen day,
// added and changed through the editor (ExtraWorkEditor), deleted with their timesheet adjustment, and the
// average-piecework prices of the month calculated from the journal.
#pragma once

#include "data/Dataset.h"
#include "ui/DbGrid.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QStringList>

class Forms;

class ExtraWorkRegister : public QDialog {
    Q_OBJECT
public:
    explicit ExtraWorkRegister(Forms& forms, QWidget* parent = nullptr);

    // The records of the day in the picker (parameter d_date).
    data::Query fatigue;
    // The shift new records receive: 1 from the first activation on.
    int shiftNumber = 1;

    ui::DbGrid* DBGrid1;
    QPushButton* Button5; // "Добавить"
    QPushButton* Button6; // "Изменить"
    QPushButton* Button7; // "Удалить"
    QPushButton* Button1; // "Расчитать ср.сд."
    QDateEdit* DTPcker1;  // the day shown
    QCheckBox* CBox1;     // "Выходной": records saved while ticked are paid as on a day off
    QPushButton* Button8; // "Выход"

    // Opens the register on a day (the journal date) and shows it modally; the day-off flag keeps its
    // state. The list is closed again when the register closes. Returns the dialog's result.
    int openOn(const QDate& day);

    // Reads the list of the picker's day again and goes back to the row number (0: the first row).
    void loadList(int recNo);

    static QStringList listStatement();
    // The average-piecework prices of the month of the day, from the month's journal earnings on
    // products of each record's group.
    static QString averagePieceworkStatement(const QDate& day);

public Q_SLOTS:
    void FormActivate();
    void DTPcker1Change();
    void CBox1Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button1Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    // Shows the editor prepared by the caller, then closes its work-type list and reads the day again.
    void openEditor();

    Forms& forms_;
};
