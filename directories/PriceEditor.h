// The operation price editor: a price row's product, operation kind and finished products or blanks.
// A new price row gets a first norm row of price 0, so that the price list shows it and its norms
// can be set.
#pragma once

#include "data/Dataset.h"
#include "directories/EditorWindow.h"

#include <QComboBox>
#include <QLineEdit>

class Forms;

// Its mode: 1 add, 2 change (the price row is the current row of Oper).
class PriceEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit PriceEditor(Forms& forms, QWidget* parent = nullptr);

    QLineEdit* Edit1;     // "Марка изделия", filled by the product picker
    QPushButton* Button3; // product picker
    QLineEdit* Edit2;     // "Операция", filled by the kind picker
    QPushButton* Button4; // operation kind picker
    QComboBox* ComboBox1; // "Вид": index 0 finished products, 1 blanks

    // The product and the operation kind, from the pickers or the row being changed.
    int productId = 0;
    int kindId = 0;

    // A price row's first norm: o_id and price.
    data::Command norm_ins;

    // The statements, {V} kind, {N} finished/blanks, {I} product, {ID} the price row.
    static QString duplicateStatement(int kind, int naimen, int product);
    static QString duplicateStatement(int kind, int naimen, int product, int priceRow);
    static QString insertStatement(int kind, int naimen, int product);
    static QString updateStatement(int kind, int naimen, int product, int priceRow);

public Q_SLOTS:
    void Button1Click() override;
    void Button3Click();
    void Button4Click();

private:
    Forms& forms_;
};
