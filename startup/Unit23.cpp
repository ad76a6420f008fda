/*
 * A login dialog: a masked field for the access code, a button that admits the user and a button
 * that ends the program. Each time the window becomes active it runs the version check through the
 * shared Forms object and shows the main form's build date and time in its title. An accepted code
 * hides the dialog and opens the main form modally. When that form closes, the dialog is rejected,
 * and rejecting always ends the program, so closing the main window ends the run.
 */
#include "startup/Unit23.h"

#include "journal/Unit1.h"
#include "startup/Forms.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Program.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

TForm23::TForm23(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , Edit1(new QLineEdit(this))
    , Button1(new QPushButton(QStringLiteral("Вход"), this))
    , Button2(new QPushButton(QStringLiteral("Отмена"), this))
    , Timer1(new QTimer(this))
    , forms_(forms) {
    setObjectName(QStringLiteral("Form23"));
    setWindowTitle(QStringLiteral("Авторизация"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2->setObjectName(QStringLiteral("Button2"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Armed for 5 s once something starts it. Nothing here starts it; when it fires, the program
    // ends.
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    setFixedSize(300, 100);
    setTabOrder(Edit1, Button1);

    connect(Button1, &QPushButton::clicked, this, &TForm23::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm23::Button2Click);
    connect(Timer1, &QTimer::timeout, this, &TForm23::Timer1Timer);
}

bool TForm23::event(QEvent* e) {
    // Runs on every activation, not only the first, so the version check and the title are
    // repeated each time the dialog regains focus.
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

void TForm23::FormActivate() {
    forms_.CheckVersion();
    setWindowTitle(QStringLiteral("Авторизация (build: %1.%2)")
                       .arg(forms_.Form1->buildDate)
                       .arg(forms_.Form1->buildTime));
}

void TForm23::Button1Click() {
    const QString code = Edit1->text().trimmed();
    // The code is trimmed and compared with two fixed accepted values. Any other text shows an
    // error and leaves the dialog open for another try.
    if (code != QLatin1String("7395") && code != QLatin1String("71536042")) {
        ui::error(QStringLiteral("Введены неверные данные."), QStringLiteral("Ошибка"));
        return;
    }
    // The dialog is hidden while the main form runs modally. The reject that follows is reached
    // only after that form closes, and it ends the program.
    hide();
    ui::showModal(forms_.Form1);
    reject();
}

void TForm23::Button2Click() {
    reject();
}

void TForm23::Timer1Timer() {
    ui::requestEnd();
}

// Esc, "Отмена" and closing the window end the program.
void TForm23::reject() {
    QDialog::reject();
    ui::requestEnd();
}
