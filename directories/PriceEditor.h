// The operation price editor: a price row's product, operation kind and finished products or blanks.
// A new price row gets a first norm row of price 0, so that the price list shows it and its norms
// can be set.
#pragma once

#include "ui/EditorWindow.h"

#include <QComboBox>
#include <QLineEdit>

namespace domain {
class DirectoryStore;
}

namespace directories {

class OperationKindList;
class ProductList;

// A price row as the list shows it and the editor changes it.
struct PriceRow {
    int id = 0;
    int product = 0;
    QString mark;
    int kind = 0;
    QString kindName;
    int output = 0;   // the kind of output: 0 finished products, otherwise blanks
    double price = 0; // the lowest price of its norms
};

class PriceEditor : public ui::EditorWindow {
    Q_OBJECT
public:
    PriceEditor(domain::DirectoryStore& directories, ProductList& products, OperationKindList& kinds,
                QWidget* parent = nullptr);

    // A new price row / a given one; true when saved.
    bool add();
    bool change(const PriceRow& row);

    QLineEdit* productBox;      // "Марка изделия", filled by the product picker
    QPushButton* productButton; // the product picker
    QLineEdit* kindBox;         // "Операция", filled by the kind picker
    QPushButton* kindButton;    // the operation kind picker
    QComboBox* outputBox;       // "Вид": index 0 finished products, 1 blanks

public Q_SLOTS:
    void save() override;
    void pickProduct();
    void pickKind();

private:
    void focusNextToFill(QWidget* picked);
    domain::DirectoryStore& directories_;
    ProductList& products_;
    OperationKindList& kinds_;
    // The product and the operation kind, from the pickers or the row being changed.
    int productId_ = 0;
    int kindId_ = 0;
    int priceRowId_ = 0;
};

} // namespace directories
