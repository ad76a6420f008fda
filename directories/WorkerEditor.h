// The worker editor: the worker's name, and the department, stored as his position.
#pragma once

#include "ui/EditorWindow.h"
#include "ui/LookupCombo.h"

#include "data/Dataset.h"

#include <QLineEdit>

namespace domain {
class DirectoryStore;
}

namespace directories {

class WorkerEditor : public ui::EditorWindow {
    Q_OBJECT
public:
    explicit WorkerEditor(domain::DirectoryStore& directories, QWidget* parent = nullptr);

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

    domain::DirectoryStore& directories_;
    // The directory store's tables of choices.
    data::Dataset& departments_;
    data::Dataset& staffPositions_;
    data::Dataset& roles_;
    int workerId_ = 0;
};

} // namespace directories
