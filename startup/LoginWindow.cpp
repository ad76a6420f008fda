#include "startup/LoginWindow.h"

#include "journal/JournalWindow.h"
#include "reports/SummaryReportsWindow.h"
#include "startup/Forms.h"
#include "ui/EnterKeys.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Program.h"
#include "ui/TextFields.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace login {

Profile profileOf(const QString& code) {
    if (code == QLatin1String(kFullAccessCode) || code == QLatin1String(kSecondFullAccessCode))
        return Profile::Full;
    if (code == QLatin1String(kReadOnlyCode)) return Profile::ReadOnly;
    if (code == QLatin1String(kForemanCode)) return Profile::Foreman;
    if (code == QLatin1String(kFinishedProductsCode)) return Profile::FinishedProducts;
    return Profile::None;
}

} // namespace login

LoginWindow::LoginWindow(Forms& forms, QWidget* parent)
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
    Button2->setObjectName(QStringLiteral("Button2"));
    ui::handleEnter(this, {[this] { return Button1; }, [this] { return Edit1; }});
    ui::selectWholeOnFocus(Edit1);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // A new operator sees what the box asks for.
    auto* code = new QLabel(QStringLiteral("Код доступа"), this);
    code->setObjectName(QStringLiteral("codeLabel"));
    code->setBuddy(Edit1);
    auto* field = new QHBoxLayout;
    field->addWidget(code);
    field->addWidget(Edit1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    setFixedSize(300, 100);
    setTabOrder(Edit1, Button1);

    connect(Button1, &QPushButton::clicked, this, &LoginWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &LoginWindow::Button2Click);
    connect(Timer1, &QTimer::timeout, this, &LoginWindow::Timer1Timer);
}

bool LoginWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

void LoginWindow::FormActivate() {
    forms_.checkVersionReported();
    setWindowTitle(QStringLiteral("Авторизация (build: %1.%2)")
                       .arg(forms_.journal->buildDate)
                       .arg(forms_.journal->buildTime));
}

void LoginWindow::Button1Click() {
    JournalWindow& journal = *forms_.journal;
    const QString code = Edit1->text().trimmed();
    const login::Profile profile = login::profileOf(code);
    journal.currentShift = 1;
    journal.profile = code;
    journal.N11->setEnabled(profile == login::Profile::Full);
    // "ta" is never a mark, so the journal lists confirmed and unconfirmed entries alike.
    for (int shift = 1; shift <= 4; ++shift)
        journal.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    if (profile == login::Profile::None) {
        ui::error(QStringLiteral("Введены неверные данные."), QStringLiteral("Ошибка"));
        return;
    }
    restrictJournal(profile);
    restrictReports(profile);
    hide();
    ui::showModal(&journal);
    reject(); // the journal has closed: so does the program
}

void LoginWindow::restrictJournal(login::Profile profile) {
    JournalWindow& j = *forms_.journal;
    QList<QWidget*> off;
    switch (profile) {
    case login::Profile::ReadOnly:
        off = {j.N2,           j.Button1,      j.Button2,      j.Button3, j.Button8, j.RadioButton1,
               j.RadioButton2, j.RadioButton3, j.RadioButton4, j.CBox1,   j.DBGrid2, j.DateT};
        break;
    case login::Profile::Foreman:
        off = {j.N2, j.Button2, j.Button3};
        break;
    case login::Profile::FinishedProducts:
        off = {j.N2, j.Button1, j.Button2, j.Button3};
        break;
    case login::Profile::Full:
    case login::Profile::None:
        break;
    }
    for (QWidget* control : off)
        control->setEnabled(false);
}

// The foreman and the finished-products profile keep only the detailed products report; the latter
// only for finished products.
void LoginWindow::restrictReports(login::Profile profile) {
    SummaryReportsWindow& reports = *forms_.summaryReports;
    if (profile != login::Profile::Foreman && profile != login::Profile::FinishedProducts) return;
    for (QWidget* report : {reports.Button1, reports.Button2, reports.Button4, reports.Button6})
        report->setEnabled(false);
    if (profile == login::Profile::FinishedProducts) {
        reports.RadioGroup1->setItemIndex(1);
        reports.RadioGroup1->setEnabled(false);
    }
}

void LoginWindow::Button2Click() {
    reject();
}

void LoginWindow::Timer1Timer() {
    ui::requestEnd();
}

// Esc, "Отмена" and closing the window end the program.
void LoginWindow::reject() {
    QDialog::reject();
    ui::requestEnd();
}
