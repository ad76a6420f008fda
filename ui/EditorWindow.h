// The frame the directory editors share: a group box holding the fields, "Записать" (the default
// button, Enter in a field) and "Отмена" (Esc, closes without saving) below it, the mode the opener
// chose, and the focus put into the first field whenever the editor is shown. Once shown the focus
// stays where the editor puts it: a message box or a picker closing does not take it back to the
// first field.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

namespace ui {

class EditorWindow : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Change };

    EditorWindow(const QString& groupCaption, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }

    QGroupBox* fields;
    QPushButton* saveButton;   // "Записать"
    QPushButton* cancelButton; // "Отмена"

public Q_SLOTS:
    // Each editor states its own save; a saved editor closes as accepted.
    virtual void save() = 0;

protected:
    // Shows the editor in a mode under a title; true when it was saved.
    bool edit(Mode mode, const QString& title);
    // The field that gets the focus when the editor is shown.
    void setFirstField(QWidget* field) { firstField_ = field; }

private:
    Mode mode_ = Mode::Add;
    QWidget* firstField_ = nullptr;
};

} // namespace ui
