// The summary reports window.
#pragma once

#include <QDialog>

class Forms;

class TForm18 : public QDialog {
    Q_OBJECT
public:
    explicit TForm18(Forms& forms, QWidget* parent = nullptr);

private:
    // Held by reference, so the Forms object must outlive this window.
    Forms& forms_;
};
