// The operation price list, also a picker for the entry editor.
#pragma once

#include "directories/ListWindow.h"

class Forms;

class TForm4 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm4(Forms& forms, QWidget* parent = nullptr);
};
