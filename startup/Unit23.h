// The login window: the access code chooses the profile; the application's main window.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class Forms;

class TForm23 : public QDialog {
    Q_OBJECT
public:
    explicit TForm23(Forms& forms, QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    // Off until the version gate refuses this build; ends the program when it fires.
    QTimer* Timer1;

public Q_SLOTS:
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();

protected:
    bool event(QEvent* event) override;
    void reject() override;

private:
    Forms& forms_;
};
