// The nomenclature picker of the extra-work editor: the level-2 items of the product classifier,
// searched by the first letters of their caption.
#pragma once

#include "ui/ListWindow.h"

namespace domain {
class DirectoryStore;
}

namespace timesheets {

// "Выбрать" or a double click takes the current item's caption and id; "Выход" takes nothing. The list
// is open only while the picker is shown; the search text and its filter stay for the next opening.
class NomenclaturePicker : public ui::ListWindow {
    Q_OBJECT
public:
    explicit NomenclaturePicker(domain::DirectoryStore& directories, QWidget* parent = nullptr);

public Q_SLOTS:
    void useRow() override;

protected:
    void preparePicker() override;
    // "Выбрать" is this window's first button; Enter presses it.
    QPushButton* enterButton() const override { return addButton; }
    void add() override;
};

} // namespace timesheets
