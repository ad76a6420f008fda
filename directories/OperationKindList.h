// The operation kinds list: a directory of the kinds of operations, and the kind picker of the price
// editor.
#pragma once

#include "directories/OperationKindEditor.h"
#include "ui/ListWindow.h"

namespace directories {

class OperationKindList : public ui::ListWindow {
    Q_OBJECT
public:
    explicit OperationKindList(domain::DirectoryStore& directories, QWidget* parent = nullptr);

    OperationKindEditor& editor() { return editor_; }

protected:
    // A directory shows every kind: the search box is the picker's only.
    void beforeDirectory() override { list().setFiltered(false); }
    void afterPick() override;
    void add() override;
    void change() override;
    void remove() override;

private:
    domain::DirectoryStore& directories_;
    OperationKindEditor editor_;
};

} // namespace directories
