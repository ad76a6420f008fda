// The operation price list, also the operation picker of the entry editor (tag 1). Each price row
// ties a product, an operation kind and finished products or blanks; its price is the lowest price
// of its norms, which the norms window keeps.
#pragma once

#include "directories/ListWindow.h"

#include <QCheckBox>
#include <QStringList>

class Forms;

class PriceList : public ListWindow {
    Q_OBJECT
public:
    explicit PriceList(Forms& forms, QWidget* parent = nullptr);

    QPushButton* Button5; // "Excel"
    QCheckBox* CheckBox1; // "Цены": a double click opens the norms

    // Every price row, norms or not, with the price kept on the row (the export's rows).
    data::Query XLS_Rep;

    // The statement of the shared list Oper, line by line: price rows with their lowest norm price
    // and the number of their norms.
    static QStringList listStatement();
    // "Готовая продукция" for naimen 0, "Заготовки" for any other value.
    static QString outputName(int naimen);

public Q_SLOTS:
    void DBGrid1DblClick() override;
    // The spreadsheet export of every price row.
    void Button5Click();
    // Opens the norms of the current price row.
    void openNorms();

protected:
    void addRow() override;
    void changeRow() override;
    void removeRow() override;
    void pickRow() override;
};
