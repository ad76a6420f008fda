#include "tests/support/Support.h"

#include "data/Connection.h"
#include "startup/Startup.h"
#include "ui/Program.h"

#include <QTest>
#include <stdexcept>

namespace testing {

MessageRecorder::MessageRecorder()
    : previous_(ui::Messages::install(this)) {}

MessageRecorder::~MessageRecorder() {
    ui::Messages::install(previous_);
}

bool MessageRecorder::show(const ui::Message& message) {
    shown << message;
    if (onShow) onShow(message);
    // An action button is pressed only when the test answers so.
    if (!message.action.isEmpty()) return !answers.isEmpty() && answers.takeFirst();
    if (message.kind != ui::MessageKind::Question) return true;
    if (!answers.isEmpty()) return answers.takeFirst();
    return defaultAnswer;
}

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const auto& m : shown)
        out << m.text;
    return out;
}

ModalScripts::ModalScripts() {
    previous_ = ui::setModalScript([this](QDialog* dialog) {
        shown << dialog;
        if (scripts_.isEmpty()) return int(QDialog::Rejected);
        auto script = scripts_.takeFirst();
        return script(dialog);
    });
}

ModalScripts::~ModalScripts() {
    ui::setModalScript(previous_);
}

void ModalScripts::push(std::function<int(QDialog*)> script) {
    scripts_ << std::move(script);
}

void ModalScripts::pushNext(std::function<int(QDialog*)> script) {
    scripts_.prepend(std::move(script));
}

void ModalScripts::pushClose(int result) {
    scripts_ << [result](QDialog*) { return result; };
}

EndRecorder::EndRecorder() {
    previous_ = ui::setEndHandler([this] { ++count; });
}

EndRecorder::~EndRecorder() {
    ui::setEndHandler(previous_);
}

TestProgram::TestProgram(bool createWindows, const Plant* plant)
    : db(plant) {
    module = std::make_unique<domain::DataModule>();
    QString error;
    if (!module->connection.open(db.connectionString(), &error))
        throw std::runtime_error(("cannot connect: " + error).toStdString());
    if (createWindows) windows = std::make_unique<startup::Windows>(*module);
}

TestProgram::~TestProgram() {
    windows.reset();
    module.reset();
}

SentStatements::SentStatements(data::Connection& connection)
    : connection_(connection) {
    connection_.watch([this](const QString& statement) { statements << statement; });
}

SentStatements::~SentStatements() {
    connection_.watch({});
}

void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace testing
