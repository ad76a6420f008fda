/*
 * Test doubles that hook into the program's UI seams. MessageRecorder, ModalScripts and
 * EndRecorder each install themselves in place of the current message display, modal dialog runner
 * or end handler when constructed, and put back what was there when destroyed. They can therefore
 * nest, as long as they are destroyed in reverse order. TestProgram opens a data module on a test
 * database and can build windows, and SentStatements records what a connection sends. The socket
 * helpers give a loopback address that queues connections without answering, or one that refuses
 * them.
 */
#include "tests/support/Support.h"

#include "data/Connection.h"
#include "startup/Startup.h"
#include "ui/Program.h"

#include <QTest>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing {

MessageRecorder::MessageRecorder()
    : previous_(ui::Messages::install(this)) {}

MessageRecorder::~MessageRecorder() {
    ui::Messages::install(previous_);
}

// A message with an action button returns true only when a queued answer says so. Other
// non-question messages return true without using up an answer. A question takes the next queued
// answer, or defaultAnswer when none is queued.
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
    // Each dialog is recorded, and the next script decides its result. With no script queued, the
    // dialog is rejected. The script is taken off the queue before it runs, so it can queue
    // further scripts.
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

// Puts the script ahead of all queued ones, so it handles the very next dialog.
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
    // windows is reset first because Windows was built on *module.
    windows.reset();
    module.reset();
}

SentStatements::SentStatements(data::Connection& connection)
    : connection_(connection) {
    connection_.watch([this](const QString& statement) { statements << statement; });
}

SentStatements::~SentStatements() {
    // Clearing the watcher means no callback reaches this object after it is destroyed.
    connection_.watch({});
}

// Each character is sent as a click with Key_unknown and the character as its text, so the widget
// receives it through the event's text.
void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

namespace {

// A socket bound to a free port of 127.0.0.1; the port in *port.
int boundSocket(int* port) {
    // SOCK_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port on 127.0.0.1");
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

SilentServer::SilentServer() {
    socket_ = boundSocket(&port_);
    // Connections complete in the kernel's backlog without accept, so clients connect and then get
    // no reply.
    if (::listen(socket_, 64) != 0) throw std::runtime_error("cannot listen on 127.0.0.1");
}

SilentServer::~SilentServer() {
    ::close(socket_);
}

QString SilentServer::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString refusingAddress() {
    int port = 0;
    ::close(boundSocket(&port)); // bound, never listened on, closed: nothing answers there
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

} // namespace testing
