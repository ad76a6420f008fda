/*
 * Shows the directory store's worker list with name and position columns, a prefix search on fio
 * and fio/id as the pick fields. Adding and changing go through the owned WorkerEditor. Removing
 * goes straight to the store after confirmation. Each action then reopens the list.
 */
#include "directories/WorkerList.h"

#include "domain/DirectoryStore.h"
#include "ui/Messages.h"

namespace directories {

WorkerList::WorkerList(domain::DirectoryStore& directories, QWidget* parent)
    : ListWindow(directories.workerList(), parent)
    , directories_(directories)
    , editor_(directories) {
    setObjectName(QStringLiteral("workerList"));
    setWindowTitle(QStringLiteral("Список рабочих"));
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
    // The editor's result is ignored: the list is reopened at the first row whether or not
    // anything was saved.
    editor_.add();
    reopenAt(0);
}

void WorkerList::change() {
    const int at = list().recNo();
    editor_.change(list().fieldByName(QStringLiteral("id")).asInteger(),
                   list().fieldByName(QStringLiteral("fio")).asString().trimmed());
    // This reopens at the former row number, whether the change was saved or cancelled.
    reopenAt(at);
}

void WorkerList::remove() {
    if (!ui::question(QStringLiteral("Удалить работника?"))) return;
    // The position is read only after confirmation, because a refusal leaves the list untouched.
    const int at = list().recNo();
    directories_.deleteWorker(list().fieldByName(QStringLiteral("id")).asInteger());
    reopenAt(at);
}

} // namespace directories
