// The program's message boxes go through here, so that tests can answer and record them.
#pragma once

#include <QString>
#include <functional>

namespace ui {

enum class MessageKind { Error, Question, Information, Warning };

struct Message {
    MessageKind kind;
    QString text;
    QString caption;
    QString detail = {}; // shown below the text in smaller print (a server's own message)
    // A question's two answers: the captions of its buttons (Yes and No when empty) and which of them
    // Enter presses (No unless said).
    QString yes = {};
    QString no = {};
    bool yesIsDefault = false;
    QString action = {}; // a button besides OK ("Открыть папку"); show() is true when it was pressed
};

// The one place the program shows a message box. Error, information and warning boxes have an OK
// button (and the message's action button, if it names one: true when that was pressed); a question
// has Yes and No (or the answers it names) and returns true for Yes.
class Messages {
public:
    virtual ~Messages() = default;
    virtual bool show(const Message& message) = 0;

    // Replaces the message box implementation (tests install a recorder); returns the previous one.
    static Messages* install(Messages* messages);
    static Messages& current();
};

// Whether one of the program's message boxes is open now (its own event loop runs meanwhile): whatever
// comes due then from a timer must not open another on top of it.
bool messageOpen();

void error(const QString& text, const QString& caption = QStringLiteral("Ошибка"));
// Any message, a detail included; the answer of a question, true otherwise.
bool show(const Message& message);
void information(const QString& text, const QString& caption = QString());
void warning(const QString& text, const QString& caption = QString());
bool question(const QString& text, const QString& caption = QStringLiteral("Удаление"));

} // namespace ui
