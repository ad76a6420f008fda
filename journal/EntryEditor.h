// The journal entry editor: records, prices and checks one piece of work, and carries the worker's
// hours of the day into his shift row of the monthly timesheet.
#pragma once

#include "data/Dataset.h"
#include "directories/EditorWindow.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Forms;

// Its mode (Tag): 1 new entry, any other value a change of the journal's selected entry. Its group box
// is "Закрыто мастером", its buttons "Запись" and "Отмена"; activation puts the focus on Button3.
class EntryEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit EntryEditor(Forms& forms, QWidget* parent = nullptr);

    // Held between openings; set by the openers, the pickers and a change opening.
    int workerId = 0;
    int productId = 0;
    int operationId = 0;  // the price row (accounts_dep.oper), not the operation kind
    double unitPrice = 0; // the final price per piece
    double basePrice = 0; // the picked price row's price, shown as "Цена база"

    QLabel* Label1;
    QLineEdit* Edit1; // "ФИО"; a click opens the worker picker
    QPushButton* Button3;
    QLabel* Label2;
    QLineEdit* Edit2; // "Операция"; a click opens the operation picker
    QPushButton* Button4;
    QLabel* Label3;
    QLineEdit* Edit3; // "Кол-во"
    QLabel* Label7;
    QLineEdit* Edit6; // "Время"
    QLabel* Label6;
    QLineEdit* Edit5; // "Цвет", painting operations only
    QLabel* Label5;
    QDateEdit* DTimeP; // "Дата"
    QLabel* Label4;
    QLineEdit* Edit4; // "Брак"
    QLabel* Label8;
    QLineEdit* Edit8; // "Цена база"
    QLabel* Label10;
    QLineEdit* Edit7; // "Цена итог"
    QLabel* Label9;
    QLineEdit* Edit9; // "Сумма"

    // The insert or update of the entry.
    data::Command SmenaIU;

    // The journal's "Добавить": a new entry of the journal's date and current shift.
    void openForNew();
    // The journal's "Изменить": the selected entry of the current shift; nothing on an empty list.
    void openForChange();

    // The unit price: the base price, doubled on a day off, times 1.2 in shift 3 or 1.5 in shift 4.
    static double unitPriceOf(double base, bool dayOff, int shift);
    // A painting operation: "КРАСКА" in its text, in any letter case.
    static bool isPainting(const QString& text);

public Q_SLOTS:
    void Button1Click() override; // "Запись"
    void Button3Click();          // worker picker
    void Button4Click();          // operation picker
    // Leaving the quantity or the hours, and after an operation pick: the prices and the sum.
    void recompute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    // The price list's hand-back: the chosen price row's product, id, price and text.
    void takeOperation();
    // The colour box is open for painting operations only; otherwise it is emptied.
    void applyColourRule(bool painting);
    Forms& forms_;
    // The entry a change opening was made for.
    int entryId_ = 0;
};
