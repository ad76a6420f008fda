// The journal entry editor: records, prices and checks one piece of work, and carries the worker's
// hours of the day into his shift row of the monthly timesheet.
#pragma once

#include "ui/EditorWindow.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace data {
class Dataset;
}
namespace domain {
class JournalStore;
}
namespace directories {
class PriceList;
class WorkerList;
} // namespace directories

namespace journal {

// Where the journal stands: the day shown, the shift shown, whether the day is marked as a day off.
struct JournalPlace {
    QDate day;
    int shift = 1;
    bool dayOff = false;
};

// A journal entry as the journal lists it.
struct EntryRow {
    int id = 0;
    int worker = 0;
    QString workerName;
    int product = 0;
    QString mark;
    int priceRow = 0; // the price row (accounts_dep.oper)
    QString kind;
    int output = 0;   // the kind of output: 0 finished products, otherwise blanks
    double price = 0; // the unit price
    double quantity = 0;
    QString quantityText;
    QString rejectsText;
    int hours = 0;
    QString colour;
    QDate day;

    // The current row of a shift's list.
    static EntryRow current(const data::Dataset& list);
};

// Its group box is "Закрыто мастером", its buttons "Запись" and "Отмена". Each opening puts the focus
// on the worker's "..."; back from a picker, the focus goes on to the next field to fill.
class EntryEditor : public ui::EditorWindow {
    Q_OBJECT
public:
    EntryEditor(domain::JournalStore& journal, directories::WorkerList& workers,
                directories::PriceList& prices, QWidget* parent = nullptr);

    // A new entry of the journal's day and shift / a change of an entry of the journal; true when
    // saved (the editor then closes with its fields emptied).
    bool add(const JournalPlace& place);
    bool change(const EntryRow& entry, const JournalPlace& place);

    // Held between openings; set by the openings and the pickers.
    int workerId() const { return workerId_; }
    double unitPrice() const { return unitPrice_; }

    QLabel* workerLabel;
    QLineEdit* workerBox; // "ФИО"; a click opens the worker picker
    QPushButton* workerButton;
    QLabel* operationLabel;
    QLineEdit* operationBox; // "Операция"; a click opens the operation picker
    QPushButton* operationButton;
    QLabel* quantityLabel;
    QLineEdit* quantityBox; // "Кол-во"
    QLabel* hoursLabel;
    QLineEdit* hoursBox; // "Время"
    QLabel* colourLabel;
    QLineEdit* colourBox; // "Цвет", painting operations only
    QLabel* dateLabel;
    QDateEdit* dateEdit; // "Дата"
    QLabel* rejectsLabel;
    QLineEdit* rejectsBox; // "Брак"
    QLabel* basePriceLabel;
    QLineEdit* basePriceBox; // "Цена база"
    QLabel* unitPriceLabel;
    QLineEdit* unitPriceBox; // "Цена итог"
    QLabel* sumLabel;
    QLineEdit* sumBox; // "Сумма"

public Q_SLOTS:
    void save() override; // "Запись"
    void pickWorker();
    void pickOperation();
    // Leaving the quantity or the hours, and after an operation pick: the prices and the sum.
    void recompute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    // Whether the typed entry may be saved; tells the user why not.
    bool entryAcceptable();
    bool editAt(Mode mode, const QString& title, const JournalPlace& place);
    // The colour box is open for painting operations only; otherwise it is emptied.
    void applyColourRule(bool painting);
    void focusNextToFill(QWidget* picked);
    // "Сумма": what the journal will show, (quantity - rejects) times the price as it is saved.
    QString entrySum() const;

    domain::JournalStore& journal_;
    directories::WorkerList& workers_;
    directories::PriceList& prices_;
    JournalPlace place_;
    bool saved_ = false;
    int entryId_ = 0;       // the entry a change was opened for
    int entryPriceRow_ = 0; // its price row, where the operation picker stands first
    int workerId_ = 0;
    int productId_ = 0;
    int operationId_ = 0;  // the price row (accounts_dep.oper), not the operation kind
    double unitPrice_ = 0; // the final price per piece
    double basePrice_ = 0; // the picked price row's price, shown as "Цена база"
};

} // namespace journal
