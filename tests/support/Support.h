// Test doubles: a message recorder with scripted answers, scripted modal windows, a recorder of
// program ends, and the whole program started against a private database.
#pragma once

#include "tests/support/TestDb.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>

namespace data {
class Connection;
}
namespace domain {
class DataModule;
}
namespace startup {
class Windows;
}

namespace testing {

class MessageRecorder : public ui::Messages {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    bool show(const ui::Message& message) override;

    QList<ui::Message> shown;
    QList<bool> answers;                            // answers to the next questions and actions, in order
    bool defaultAnswer = true;                      // when answers is empty
    std::function<void(const ui::Message&)> onShow; // acts while the box is "open"

    int count() const { return shown.size(); }
    QStringList texts() const;
    ui::Message last() const { return shown.isEmpty() ? ui::Message{} : shown.last(); }
    void clear() { shown.clear(); }

private:
    ui::Messages* previous_;
};

// Scripts for modal windows, used in order; a window shown with no script left is closed at once
// with "Rejected". The scripts see the window while it is shown.
class ModalScripts {
public:
    ModalScripts();
    ~ModalScripts();
    void push(std::function<int(QDialog*)> script);
    // A script for the very next window, ahead of those pushed before.
    void pushNext(std::function<int(QDialog*)> script);
    // A script that only closes the window with the given result.
    void pushClose(int result = QDialog::Rejected);
    QList<QDialog*> shown;

private:
    QList<std::function<int(QDialog*)>> scripts_;
    ui::ModalScript previous_;
};

// Counts requests to end the program instead of ending the test.
class EndRecorder {
public:
    EndRecorder();
    ~EndRecorder();
    int count = 0;

private:
    std::function<void()> previous_;
};

// The program's data module connected to a fresh database, and optionally all its windows.
class TestProgram {
public:
    explicit TestProgram(bool createWindows = true, const Plant* plant = nullptr);
    explicit TestProgram(const Plant& plant)
        : TestProgram(true, &plant) {}
    ~TestProgram();
    TestDb db;
    std::unique_ptr<domain::DataModule> module;
    std::unique_ptr<startup::Windows> windows;
};

// The statements a connection sends while the recorder lives, in order.
class SentStatements {
public:
    explicit SentStatements(data::Connection& connection);
    ~SentStatements();
    SentStatements(const SentStatements&) = delete;
    SentStatements& operator=(const SentStatements&) = delete;
    bool contains(const QString& statement) const { return statements.contains(statement); }
    // Whether it was sent as it is or word for word inside a statement that also records it in the
    // change history.
    bool carries(const QString& statement) const {
        return std::any_of(statements.begin(), statements.end(),
                           [&statement](const QString& sent) { return sent.contains(statement); });
    }
    QStringList statements;

private:
    data::Connection& connection_;
};

// Sends text to a widget one character at a time (Cyrillic safe).
void typeText(QWidget* widget, const QString& text);

// A server that accepts connections on a port of 127.0.0.1 and never replies (the system completes
// the connections; nobody reads them), as a server stalled or behind a broken link looks.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    // "127.0.0.1:<port>"
    QString address() const;

private:
    int socket_ = -1;
    int port_ = 0;
};

// A port of 127.0.0.1 where nothing listens: the connection is refused.
QString refusingAddress();

} // namespace testing
