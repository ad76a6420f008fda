// The products list, also a picker for the price editor (tag 1).
#pragma once

#include "directories/ListWindow.h"

#include <QDate>

class Forms;

class ProductList : public ListWindow {
    Q_OBJECT
public:
    explicit ProductList(Forms& forms, QWidget* parent = nullptr);

    // The product's journal entries on or after a date, and its operation prices.
    data::Query Izdel_Smena;
    data::Query ii_oper;

    // The day from which a product's journal entries count as recent: day 1 of the month before
    // the current one, in the year 2000.
    static QDate cutOff(const QDate& today);
    static QString priceDeleteStatement(int productId);
    static QString entryDeleteStatement(int productId);
    static QString productDeleteStatement(int productId);

protected:
    void addRow() override;
    void changeRow() override;
    void removeRow() override;
};
