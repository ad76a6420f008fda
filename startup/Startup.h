// Start-up: connection from the command line, the windows, the login.
#pragma once

#include <QStringList>
#include <memory>

class Forms;
class DataModule;

namespace data {
class Connection;
}

namespace startup {

struct Program {
    std::unique_ptr<DataModule> module;
    std::unique_ptr<Forms> forms;
};

// The relations the program works on that the connected database lacks, in a fixed order.
QStringList missingRelations(data::Connection& connection);

// Opens the connection given by the positional arguments and creates every window, the login
// window shown. When the database cannot be reached, or lacks relations the program works on, tells the
// user once and returns an empty Program.
Program start(const QStringList& arguments);

} // namespace startup
