/*
 * Creates the dialog named Form1 with a timer that repeats every 30 seconds and asks the forms to
 * check the version on each tick.
 */
#include "journal/Unit1.h"

#include "startup/Forms.h"

TForm1::TForm1(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , Timer1(new QTimer(this))
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Табель"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
}

void TForm1::Timer1Timer() { forms_.CheckVersion(); }
