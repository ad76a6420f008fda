// The operation kinds list, also a picker for the price editor (tag 1).
#pragma once

#include "directories/ListWindow.h"

class Forms;

class OperationKindList : public ListWindow {
    Q_OBJECT
public:
    explicit OperationKindList(Forms& forms, QWidget* parent = nullptr);

protected:
    void addRow() override;
    void changeRow() override;
    void removeRow() override;
};
