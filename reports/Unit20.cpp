/*
 * Constructs a QObject named Form20 that holds a reference to the given Forms.
 */
#include "reports/Unit20.h"

#include "startup/Forms.h"

TForm20::TForm20(Forms& forms, QObject* parent)
    : QObject(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form20"));
}
