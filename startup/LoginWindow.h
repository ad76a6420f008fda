// The login window: the access code chooses the profile; the application's main window.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

class Forms;

namespace login {

// The access codes, compared with the trimmed typed text exactly, letter case included.
inline constexpr char kFullAccessCode[] = "71536042";
inline constexpr char kSecondFullAccessCode[] = "7395";
inline constexpr char kReadOnlyCode[] = "auditr";
inline constexpr char kForemanCode[] = "foreler";
inline constexpr char kFinishedProductsCode[] = "mebor";

enum class Profile {
    None,             // not an access code
    Full,             // everything
    ReadOnly,         // the journal can only be viewed
    Foreman,          // adds entries, neither changes nor deletes them
    FinishedProducts, // the finished-products report only
};

Profile profileOf(const QString& trimmedCode);

} // namespace login

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(Forms& forms, QWidget* parent = nullptr);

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
    // Disables the journal window's controls the profile may not use.
    void restrictJournal(login::Profile profile);
    // Disables the reports window's controls the profile may not use.
    void restrictReports(login::Profile profile);

    Forms& forms_;
};
