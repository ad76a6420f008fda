// The login window: the access code chooses the profile the journal opens with; the application's
// main window, whose closing ends the program.
#pragma once

#include "domain/Access.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace startup {

class VersionCheck;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    // enter opens the journal for the profile; it returns once the journal has closed.
    LoginWindow(VersionCheck& versionCheck, std::function<void(login::Profile)> enter,
                QWidget* parent = nullptr);

    QLineEdit* codeBox;
    QPushButton* enterButton;  // "Вход"
    QPushButton* cancelButton; // "Отмена"

    // The codes accepted (the program's own until a site's settings give others).
    void setCodes(login::AccessCodes codes) { codes_ = std::move(codes); }
    // Runs before the journal opens for an accepted code (site mode: connecting as the profile's role);
    // false leaves the login window open for another try.
    void setBeforeEntering(std::function<bool(login::Profile)> before) {
        beforeEntering_ = std::move(before);
    }

public Q_SLOTS:
    // The window becomes active: the version gate runs and the title shows the build.
    void activate();
    void logIn();

protected:
    bool event(QEvent* event) override;
    // Esc, "Отмена" and closing the window end the program.
    void reject() override;

private:
    VersionCheck& versionCheck_;
    std::function<void(login::Profile)> enter_;
    login::AccessCodes codes_ = login::AccessCodes::builtIn();
    std::function<bool(login::Profile)> beforeEntering_;
};

} // namespace startup
