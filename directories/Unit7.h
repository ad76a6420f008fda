// The product editor.
#pragma once

#include <QDialog>

class Forms;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(Forms& forms, QWidget* parent = nullptr);

private:
    // Held by reference, so the Forms object must outlive this dialog.
    Forms& forms_;
};
