/*
 * Constructs the norm dialog, naming and titling it, holding Forms by reference.
 */
#include "directories/Unit22.h"

#include "startup/Forms.h"

TForm22::TForm22(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Норматив"));
}
