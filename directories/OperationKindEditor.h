// The operation kind editor: one name, unique without regard to letter case.
#pragma once

#include "ui/EditorWindow.h"

#include <QLineEdit>

namespace domain {
class DirectoryStore;
}

namespace directories {

// Writes the kinds through the directory store's kind list, whose current row a change is made to.
class OperationKindEditor : public ui::EditorWindow {
    Q_OBJECT
public:
    explicit OperationKindEditor(domain::DirectoryStore& directories, QWidget* parent = nullptr);

    // A new kind / the list's current kind; true when saved.
    bool add();
    bool change();

    QLineEdit* nameBox; // "Операция"

public Q_SLOTS:
    void save() override;

private:
    domain::DirectoryStore& directories_;
};

} // namespace directories
