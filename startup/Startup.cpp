#include "startup/Startup.h"

#include "data/Connection.h"
#include "startup/Forms.h"
#include "startup/Unit23.h"
#include "startup/Unit6.h"
#include "ui/Messages.h"

namespace startup {

Program start(const QStringList& arguments) {
    Program program;
    program.module = std::make_unique<TDataModule6>();
    TDataModule6& module = *program.module;
    module.ADO_DB.close();
    if (!module.ADO_DB.open(data::connectionStringFromArguments(arguments))) {
        ui::error(QStringLiteral("Подключение к БД отсутсвует!!!"), QStringLiteral("Ошибка!"));
        program.module.reset();
        return program;
    }
    program.forms = std::make_unique<Forms>(module);
    program.forms->createAll();
    program.forms->Form23->show();
    return program;
}

} // namespace startup
