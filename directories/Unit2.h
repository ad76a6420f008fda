// The worker editor.
#pragma once

#include <QDialog>

class Forms;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(Forms& forms, QWidget* parent = nullptr);

private:
    // Held by reference, so the Forms object must outlive this dialog.
    Forms& forms_;
};
