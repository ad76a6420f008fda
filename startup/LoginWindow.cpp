/*
 * A fixed-size dialog with a password box. The typed code is mapped to a profile, an optional
 * check runs, and then enter opens the journal. enter returns only once the journal closes, after
 * which the dialog rejects and the program ends. Each activation runs the version gate and puts
 * the build stamp in the title.
 */
#include "startup/LoginWindow.h"

#include "startup/VersionCheck.h"
#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Program.h"
#include "ui/TextFields.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace startup {

LoginWindow::LoginWindow(VersionCheck& versionCheck, std::function<void(login::Profile)> enter,
                         QWidget* parent)
    : QDialog(parent)
    , codeBox(new QLineEdit(this))
    , enterButton(new QPushButton(QStringLiteral("Вход"), this))
    , cancelButton(new QPushButton(QStringLiteral("Отмена"), this))
    , versionCheck_(versionCheck)
    , enter_(std::move(enter)) {
    setObjectName(QStringLiteral("login"));
    setWindowTitle(QStringLiteral("Авторизация"));
    codeBox->setObjectName(QStringLiteral("codeBox"));
    codeBox->setEchoMode(QLineEdit::Password);
    enterButton->setObjectName(QStringLiteral("enterButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    ui::handleEnter(this, {[this] { return enterButton; }, [this] { return codeBox; }});
    ui::selectWholeOnFocus(codeBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enterButton);
    buttons->addWidget(cancelButton);
    // A new operator sees what the box asks for.
    auto* code = new QLabel(QStringLiteral("Код доступа"), this);
    code->setObjectName(QStringLiteral("codeLabel"));
    code->setBuddy(codeBox);
    auto* field = new QHBoxLayout;
    field->addWidget(code);
    field->addWidget(codeBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    setFixedSize(300, 100);
    setTabOrder(codeBox, enterButton);

    ui::on(enterButton, &QPushButton::clicked, this, &LoginWindow::logIn);
    ui::on(cancelButton, &QPushButton::clicked, this, &LoginWindow::reject);
}

bool LoginWindow::event(QEvent* e) {
    // Every activation goes through runReported, and the event still reaches QDialog afterwards.
    if (e->type() == QEvent::WindowActivate) ui::runReported([this] { activate(); });
    return QDialog::event(e);
}

void LoginWindow::activate() {
    versionCheck_.runReported();
    setWindowTitle(QStringLiteral("Авторизация (build: %1.%2)")
                       .arg(versionCheck_.stamp().date)
                       .arg(versionCheck_.stamp().time));
}

void LoginWindow::logIn() {
    // Blanks around the typed code are dropped before the lookup.
    const login::Profile profile = codes_.profileOf(codeBox->text().trimmed());
    // A code that matches no profile leaves the window open, with the box as typed.
    if (profile == login::Profile::None) {
        ui::error(QStringLiteral("Введены неверные данные."), QStringLiteral("Ошибка"));
        return;
    }
    // Without a check set, every accepted code goes straight on.
    if (beforeEntering_ && !beforeEntering_(profile)) return;
    // Hidden first, since enter does not return while the journal is open.
    hide();
    enter_(profile);
    reject(); // the journal has closed: so does the program
}

void LoginWindow::reject() {
    // The dialog closes first, then the program is asked to end; logIn relies on this once the
    // journal has closed.
    QDialog::reject();
    ui::requestEnd();
}

} // namespace startup
