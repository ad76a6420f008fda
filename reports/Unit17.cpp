/*
 * Constructs a QObject named Form17 that holds a reference to the given Forms.
 */
#include "reports/Unit17.h"

#include "startup/Forms.h"

TForm17::TForm17(Forms& forms, QObject* parent)
    : QObject(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form17"));
}
