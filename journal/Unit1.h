// The journal window: the day's entries of each shift, the row actions and the main menu.
#pragma once

#include <QDialog>
#include <QTimer>

class Forms;

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(Forms& forms, QWidget* parent = nullptr);

    // The running build's stamp, stored by every version gate run.
    int buildDate = 0;
    int buildTime = 0;

    // Runs the version gate every 30 s for the whole run, logged in or not.
    QTimer* Timer1;

public Q_SLOTS:
    void Timer1Timer();

private:
    Forms& forms_;
};
