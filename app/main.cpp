// Piecework: piece-rate production accounting.
#include "startup/Forms.h"
#include "startup/Startup.h"
#include "startup/Unit6.h"
#include "ui/ErrorReport.h"
#include "ui/Locale.h"

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Piecework"));
    ui::setRussianLocale();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    startup::Program program = startup::start(arguments);
    if (!program.forms) return 1;
    return QApplication::exec();
}
