// The operation kinds list, also a picker for the price editor (tag 1).
#pragma once

#include "directories/ListWindow.h"

class Forms;

class TForm8 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm8(Forms& forms, QWidget* parent = nullptr);

protected:
    void addRow() override;
    void changeRow() override;
    void removeRow() override;
};
