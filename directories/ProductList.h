// The products list: a directory of the products, and the product picker of the price editor.
#pragma once

#include "directories/ListWindow.h"
#include "directories/ProductEditor.h"

namespace directories {

class ProductList : public ListWindow {
    Q_OBJECT
public:
    explicit ProductList(domain::DataModule& module, QWidget* parent = nullptr);

    ProductEditor& editor() { return editor_; }

protected:
    void add() override;
    void change() override;
    void remove() override;
    void afterPick() override;

private:
    domain::DataModule& module_;
    ProductEditor editor_;
};

} // namespace directories
