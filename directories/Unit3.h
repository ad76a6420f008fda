// The products list, also a picker for the price editor.
#pragma once

#include "directories/ListWindow.h"

class Forms;

class TForm3 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm3(Forms& forms, QWidget* parent = nullptr);
};
