/*
 * Constructs a dialog named Form18, titled "Отчеты (8)", that holds a reference to the given
 * Forms.
 */
#include "reports/Unit18.h"

#include "startup/Forms.h"

TForm18::TForm18(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("Отчеты (8)"));
}
