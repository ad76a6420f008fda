// The list windows (workers, products, prices, operation kinds) share this frame: a grid over a
// shared dataset, a bottom row "Добавить" / "Изменить"-"Выбрать" / "Удалить", a search box and
// "Выход". Directory mode is tag 0; any other tag names the picker's opener.
#pragma once

#include "ui/DbGrid.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class Forms;

class ListWindow : public QDialog {
    Q_OBJECT
public:
    ListWindow(Forms& forms, data::Dataset& dataset, QWidget* parent = nullptr);

    // The window's mode: 0 directory, otherwise the opener's code.
    int Tag = 0;

    ui::DbGrid* DBGrid1;
    QPushButton* Button1; // "Добавить"
    QPushButton* Button2; // "Изменить" / "Выбрать"
    QPushButton* Button3; // "Удалить"
    QLineEdit* Edit1;     // search box
    QPushButton* Button4; // "Выход"

    data::Dataset& dataset() const { return dataset_; }

protected:
    Forms& forms_;

private:
    data::Dataset& dataset_;
};
