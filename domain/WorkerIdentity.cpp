#include "domain/WorkerIdentity.h"

#include "data/Sql.h"

namespace domain {

QString workerReferences(const QString& alias) {
    // A person's own id first; his worker number only where no person has it as an id, and only for the
    // person with the lowest id among those who share it. The second "not exists" is asked only of the
    // numbers no id takes, which are few.
    const QString number = data::sql::workerNumber(QStringLiteral("wc.s_code"));
    const QString otherNumber = data::sql::workerNumber(QStringLiteral("wo.s_code"));
    return QStringLiteral(
               "(select wp.id::bigint as w_ref, wp.id as w_person from cmn_contractor.person wp union all "
               "select wn.number, wn.id from (select wc.id, %1 as number from cmn_contractor.person wc) wn "
               "where wn.number is not null and not exists (select 1 from cmn_contractor.person wi where "
               "wi.id=wn.number) and not exists (select 1 from cmn_contractor.person wo where wo.id<wn.id "
               "and %2=wn.number)) %3")
        .arg(number, otherNumber, alias);
}

QString referenceIn(const QString& alias, const QString& reference) {
    return QStringLiteral("%1.w_ref=%2").arg(alias, reference);
}

QString namesPerson(const QString& alias, const QString& reference, const QString& person) {
    return QStringLiteral("%1.w_ref=%2 and %3=%1.w_person").arg(alias, reference, person);
}

QString personNamedBy(const QString& reference) {
    return QStringLiteral(
               "coalesce((select wp.id from cmn_contractor.person wp where wp.id=(%1)), (select wc.id "
               "from cmn_contractor.person wc where %2=(%1) order by wc.id limit 1))")
        .arg(reference, data::sql::workerNumber(QStringLiteral("wc.s_code")));
}

QString namesSomeone(const QString& reference) {
    return QStringLiteral("exists (select 1 from %1 where named.w_ref=%2)")
        .arg(workerReferences(QStringLiteral("named")), reference);
}

} // namespace domain
