// The directory editors share this frame: a group box holding the fields, "Записать" (the default
// button, Enter in a field) and "Отмена" (Esc, closes without saving) below it, the mode tag set by
// the opener, and the focus put into the first field whenever the editor is shown or becomes active.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

class EditorWindow : public QDialog {
    Q_OBJECT
public:
    EditorWindow(const QString& groupCaption, QWidget* parent = nullptr);

    // The editor's mode: 1 add, 2 change.
    int Tag = 1;

    QGroupBox* GroupBox1;
    QPushButton* Button1; // "Записать"
    QPushButton* Button2; // "Отмена"

public Q_SLOTS:
    void FormActivate();
    // Save; each editor states its own.
    virtual void Button1Click() = 0;

protected:
    // The field that gets the focus when the editor becomes active.
    void setFirstField(QWidget* field) { firstField_ = field; }
    bool event(QEvent* event) override;

private:
    QWidget* firstField_ = nullptr;
};
