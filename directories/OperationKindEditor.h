// The operation kind editor: one name, unique without regard to letter case.
#pragma once

#include "ui/EditorWindow.h"

#include <QLineEdit>

namespace data {
class Query;
}
namespace domain {
class DataModule;
}

namespace directories {

// Writes the kinds through the kinds list, whose current row a change is made to.
class OperationKindEditor : public ui::EditorWindow {
    Q_OBJECT
public:
    OperationKindEditor(domain::DataModule& module, data::Query& kinds, QWidget* parent = nullptr);

    // A new kind / the list's current kind; true when saved.
    bool add();
    bool change();

    QLineEdit* nameBox; // "Операция"

public Q_SLOTS:
    void save() override;

private:
    domain::DataModule& module_;
    data::Query& kinds_;
};

} // namespace directories
