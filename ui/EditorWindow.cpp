/*
 * Builds the shared editor frame: the fields box above a right-aligned row of the save and cancel
 * buttons, with Enter tied to the save button and the start focus to whatever field a subclass
 * registers. edit() records the mode, then shows the dialog modally and reports whether it ended
 * accepted.
 */
#include "ui/EditorWindow.h"

#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Modal.h"
#include "ui/UnsavedInput.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

EditorWindow::EditorWindow(const QString& groupCaption, QWidget* parent)
    : QDialog(parent)
    , fields(new QGroupBox(groupCaption, this))
    , saveButton(new QPushButton(QStringLiteral("Записать"), this))
    , cancelButton(new QPushButton(QStringLiteral("Отмена"), this)) {
    fields->setObjectName(QStringLiteral("fields"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addLayout(buttons);
    // The lambdas read the members at each showing, so a first field set after construction still
    // gets the focus.
    ui::handleEnter(this, {[this] { return saveButton; }, [this] { return firstField_; }});
    ui::on(saveButton, &QPushButton::clicked, this, &EditorWindow::save);
    ui::on(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ui::watchUnsaved(this); // an open editor holds what was typed until "Записать"
}

bool EditorWindow::edit(Mode mode, const QString& title) {
    mode_ = mode;
    setWindowTitle(title);
    return ui::showModal(this) == QDialog::Accepted;
}

} // namespace ui
