// The nomenclature picker of the extra-work editor: the level-2 items of the product classifier,
// searched by the first letters of their caption.
#pragma once

#include "directories/ListWindow.h"

class Forms;

// Picks for the extra-work editor (tag 24): "Выбрать" or a double click hands the current item's
// caption and id to the editor; "Выход" keeps the editor's previous choice. The list is open only
// while the picker is shown; the search text and its filter stay for the next opening.
class NomenclaturePicker : public ListWindow {
    Q_OBJECT
public:
    explicit NomenclaturePicker(Forms& forms, QWidget* parent = nullptr);

    // The editor's code, under which the picker hands back.
    static constexpr int kEditorTag = 24;

    data::Query& item;

    // Opens the list, shows the picker modally and closes the list again.
    void pick();

public Q_SLOTS:
    void DBGrid1DblClick() override;

protected:
    // "Выбрать" is this window's Button1; Enter presses it.
    QPushButton* enterButton() const override { return Button1; }
    void addRow() override;
};
