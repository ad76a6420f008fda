// The default error report: a database error that reaches the event loop is shown with the
// server's message and the action that raised it stops there.
#pragma once

#include <QApplication>
#include <functional>

namespace ui {

// Runs an action the way the event loop runs a handler: a database error is reported in a message
// box and swallowed. Returns false when the action stopped on an error.
bool runReported(const std::function<void()>& action);

// The caption of the default error report.
QString errorReportCaption();

// The program's application object: database errors that reach the event loop are reported there.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
