// The workers list, also a picker for the entry editor (tag 1) and the extra-work editor (tag 24).
#pragma once

#include "directories/ListWindow.h"

class Forms;

class WorkerList : public ListWindow {
    Q_OBJECT
public:
    explicit WorkerList(Forms& forms, QWidget* parent = nullptr);

protected:
    void addRow() override;
    void changeRow() override;
    void removeRow() override;
};
