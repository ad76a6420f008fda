// Piecework: piece-rate production accounting.
#include "startup/Forms.h"
#include "startup/Startup.h"
#include "startup/Unit6.h"
#include "ui/ErrorReport.h"

#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Piecework"));
    // Standard dialogs (message box buttons, print preview) speak Russian like the rest of the program.
    QTranslator qtTranslations;
    if (qtTranslations.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    startup::Program program = startup::start(arguments);
    if (!program.forms) return 1;
    return QApplication::exec();
}
