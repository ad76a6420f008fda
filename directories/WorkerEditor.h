// The worker editor: the worker's name, and the department, stored as his position.
#pragma once

#include "ui/EditorWindow.h"
#include "ui/LookupCombo.h"

#include "data/Dataset.h"

#include <QLineEdit>

namespace domain {
class DataModule;
}

namespace directories {

class WorkerEditor : public ui::EditorWindow {
    Q_OBJECT
public:
    explicit WorkerEditor(domain::DataModule& module, QWidget* parent = nullptr);

    // A new worker / the worker with the id and name; true when saved.
    bool add();
    bool change(int id, const QString& name);
    // The worker being changed.
    int workerId() const { return workerId_; }

    QLineEdit* nameBox; // "ФИО"
    ui::LookupCombo* departmentBox;
    ui::LookupCombo* staffPositionBox; // offered, not stored
    ui::LookupCombo* roleBox;          // offered, not stored

public Q_SLOTS:
    void save() override;

private:
    // The three lookup tables are read again at each opening.
    void reopenLookups();

    domain::DataModule& module_;
    data::Table departments_;
    data::Table staffPositions_;
    data::Table roles_;
    int workerId_ = 0;
};

} // namespace directories
