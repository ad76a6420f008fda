// The norms of one operation price: norm quantity, price and premium per row, edited in the grid.
//
// A changed cell is stored as soon as it is left. Below the stored rows the grid can show a new row
// (Down on the last row, Insert, or a price row without norms): its first stored cell inserts the norm
// with the price row's o_id, its later cells update it, and leaving it re-reads the table. "Сохранить"
// (also Enter and Esc) stores what is being typed and closes the window, and the price list is read
// again, so that it shows the new lowest price and norm count; "Удалить" never deletes the last norm of
// a price row.
#pragma once

#include "ui/DbGrid.h"

#include "data/Dataset.h"

#include <QDialog>
#include <QPushButton>

namespace domain {
class DirectoryStore;
}

namespace directories {

class NormsModel;

class PriceNormsWindow : public QDialog {
    Q_OBJECT
public:
    explicit PriceNormsWindow(domain::DirectoryStore& directories, QWidget* parent = nullptr);

    // The directory store's norms of the price row, ordered by norma.
    data::Dataset& norms() { return norms_; }

    ui::DbGrid* grid;
    QPushButton* saveButton;   // "Сохранить"
    QPushButton* deleteButton; // "Удалить"

    // Shows the norms of a price row modally; accepted once saved (which closing does as well).
    int openFor(int priceRow);
    int priceRow() const { return priceRow_; }

    // Shows the new row below the stored ones and moves the grid there.
    void appendRow();
    bool hasNewRow() const;

    // The grid leaves a changed cell (grid row, field): stores the value.
    void storeCell(int row, const QString& field, const QVariant& value);

public Q_SLOTS:
    void save();
    void deleteNorm();
    // Closing the window by its box or Esc saves as "Сохранить" does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Commits what the open cell editor holds, and makes a stored new row a row of the table.
    void settle();
    // Reads the table again and goes to the norm with the id (0: the first row).
    void reread(int id);
    void leaveNewRow();
    void keepColumn(int column);

    domain::DirectoryStore& directories_;
    data::Dataset& norms_;
    NormsModel* model_;
    int priceRow_ = 0;
};

} // namespace directories
