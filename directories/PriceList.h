// The operation price list, also the operation picker of the entry editor. Each price row ties a
// product, an operation kind and finished products or blanks; its price is the lowest price of its
// norms, which the norms window keeps.
#pragma once

#include "directories/PriceEditor.h"
#include "directories/PriceNormsWindow.h"
#include "ui/ListWindow.h"

#include <QCheckBox>

namespace directories {

class OperationKindList;
class ProductList;

class PriceList : public ui::ListWindow {
    Q_OBJECT
public:
    PriceList(domain::DirectoryStore& directories, ProductList& products, OperationKindList& kinds,
              QWidget* parent = nullptr);

    // The entry editor's pick, standing first on the price row given (0: the first row). The list
    // stays open afterwards, unfiltered, on the row that was chosen or last current.
    std::optional<PriceRow> pickPriceRow(int standOn);

    PriceEditor& editor() { return editor_; }
    PriceNormsWindow& normsWindow() { return norms_; }

    QCheckBox* normsBox;       // "Цены": a double click opens the norms
    QPushButton* exportButton; // "Excel"

public Q_SLOTS:
    void useRow() override;
    // The spreadsheet export of every price row.
    void exportPrices();
    // Opens the norms of the current price row.
    void openNorms();

protected:
    void add() override;
    void change() override;
    void remove() override;
    void choose() override;
    void preparePicker() override;
    void afterPick() override;

private:
    PriceRow currentRow() const;

    domain::DirectoryStore& directories_;
    PriceEditor editor_;
    PriceNormsWindow norms_;
    int standOn_ = 0;
    PriceRow chosen_;
};

} // namespace directories
