#include "directories/WorkerList.h"

#include "domain/DataModule.h"
#include "ui/Messages.h"

namespace directories {

WorkerList::WorkerList(domain::DataModule& module, QWidget* parent)
    : ListWindow(module.connection, parent)
    , module_(module)
    , editor_(module) {
    setObjectName(QStringLiteral("workerList"));
    setWindowTitle(QStringLiteral("Список рабочих"));
    list().setText(domain::DirectoryStore::workerListStatement());
    grid->bind(list(), {{QStringLiteral("fio"), QStringLiteral("ФИО"), 300},
                        {QStringLiteral("s_staffpos_hl"), QStringLiteral("Должность"), 300}});
    searchBox->setFixedWidth(241);
    setSearch(QStringLiteral("fio"), Match::Prefix);
    setPickFields(QStringLiteral("fio"), QStringLiteral("id"), false);
    // The designed 641 x 550, wider when the two columns and the scroll bar need it.
    grid->setMinimumWidth(grid->contentWidth());
    setFixedSize(std::max(641, sizeHint().width()), 550);
}

void WorkerList::add() {
    editor_.add();
    reopenAt(0);
}

void WorkerList::change() {
    const int at = list().recNo();
    editor_.change(list().fieldByName(QStringLiteral("id")).asInteger(),
                   list().fieldByName(QStringLiteral("fio")).asString().trimmed());
    reopenAt(at);
}

void WorkerList::remove() {
    if (!ui::question(QStringLiteral("Удалить работника?"))) return;
    const int at = list().recNo();
    module_.directories.deleteWorker(list().fieldByName(QStringLiteral("id")).asInteger());
    reopenAt(at);
}

} // namespace directories
