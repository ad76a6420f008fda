// The operation price editor.
#pragma once

#include <QDialog>

class Forms;

class TForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TForm10(Forms& forms, QWidget* parent = nullptr);

private:
    // Held by reference, so the Forms object must outlive this dialog.
    Forms& forms_;
};
