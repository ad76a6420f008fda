// Start-up: connection from the command line, the windows, the login.
#pragma once

#include <QStringList>
#include <memory>

class Forms;
class TDataModule6;

namespace startup {

struct Program {
    std::unique_ptr<TDataModule6> module;
    std::unique_ptr<Forms> forms;
};

// Opens the connection given by the positional arguments and creates every window, the login
// window shown. When the database cannot be reached, tells the user and returns an empty Program.
Program start(const QStringList& arguments);

} // namespace startup
