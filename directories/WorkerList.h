// The workers list: a directory of the plant's workers, and the worker picker of the entry editor and
// the extra-work editor.
#pragma once

#include "directories/WorkerEditor.h"
#include "ui/ListWindow.h"

namespace directories {

class WorkerList : public ui::ListWindow {
    Q_OBJECT
public:
    explicit WorkerList(domain::DirectoryStore& directories, QWidget* parent = nullptr);

    WorkerEditor& editor() { return editor_; }

protected:
    void add() override;
    void change() override;
    void remove() override;

private:
    domain::DirectoryStore& directories_;
    WorkerEditor editor_;
};

} // namespace directories
