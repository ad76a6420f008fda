// The products list: a directory of the products, and the product picker of the price editor.
#pragma once

#include "directories/ProductEditor.h"
#include "ui/ListWindow.h"

namespace directories {

class ProductList : public ui::ListWindow {
    Q_OBJECT
public:
    explicit ProductList(domain::DirectoryStore& directories, QWidget* parent = nullptr);

    ProductEditor& editor() { return editor_; }

protected:
    void add() override;
    void change() override;
    void remove() override;
    void afterPick() override;

private:
    domain::DirectoryStore& directories_;
    ProductEditor editor_;
};

} // namespace directories
