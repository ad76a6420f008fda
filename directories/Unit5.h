// The workers list, also a picker for the editors.
#pragma once

#include "directories/ListWindow.h"

class Forms;

class TForm5 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm5(Forms& forms, QWidget* parent = nullptr);
};
