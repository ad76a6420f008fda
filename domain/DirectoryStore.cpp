#include "domain/DirectoryStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/Write.h"

#include <QRegularExpression>

using data::sql::escaped;
using data::sql::integer;
using data::sql::quoted;

namespace domain {

// ---- Workers ----

QString DirectoryStore::workerListStatement() {
    return QStringLiteral("select * from accounts_dep.person order by fio");
}

QString DirectoryStore::insertWorkerStatement(const QString& name, const QString& department) {
    return QStringLiteral("INSERT INTO accounts_dep.person (fio, s_staffpos_hl)VALUES(") + quoted(name) +
           QStringLiteral(", ") + quoted(department) + QStringLiteral(")");
}

QString DirectoryStore::updateWorkerStatement(const QString& name, const QString& department, int id) {
    return QStringLiteral("UPDATE accounts_dep.person SET fio=") + quoted(name) +
           QStringLiteral(", s_staffpos_hl=") + quoted(department) +
           QStringLiteral(" where accounts_dep.person.id=") + integer(id);
}

QString DirectoryStore::deleteWorkerStatement(int id) {
    return QStringLiteral("delete from accounts_dep.person where id =") + integer(id);
}

void DirectoryStore::addWorker(const QString& name, const QString& department) const {
    connection_.execute(insertWorkerStatement(name, department));
}

void DirectoryStore::changeWorker(int id, const QString& name, const QString& department) const {
    connection_.execute(updateWorkerStatement(name, department, id));
}

void DirectoryStore::deleteWorker(int id) const {
    connection_.execute(deleteWorkerStatement(id));
}

// ---- Products ----

QString DirectoryStore::productListStatement() {
    return QStringLiteral("select *  from accounts_dep.IZDEL order by marka");
}

QDate DirectoryStore::recentEntriesSince(const QDate& today) {
    const int month = today.month() == 1 ? 13 : today.month();
    return QDate(2000, month - 1, 1);
}

QString DirectoryStore::productEntriesStatement() {
    return QStringLiteral(
        "select count(*) as cnt from accounts_dep.smena s where s.i_id =:id_ii and s.\"data\">=:dt");
}

QString DirectoryStore::productPriceRowsStatement() {
    return QStringLiteral("select count(*) as cnt from accounts_dep.oper o where o.i_id =:id_ii");
}

qint64 DirectoryStore::productEntries(int product, const QDate& since) const {
    data::Statement entries(productEntriesStatement());
    entries.setParam(QStringLiteral("id_ii"), product);
    entries.setParam(QStringLiteral("dt"), since);
    return data::scalar(connection_, entries).toLongLong();
}

qint64 DirectoryStore::productPriceRows(int product) const {
    data::Statement prices(productPriceRowsStatement());
    prices.setParam(QStringLiteral("id_ii"), product);
    return data::scalar(connection_, prices).toLongLong();
}

QString DirectoryStore::deleteProductPriceRowsStatement(int product) {
    return QStringLiteral("delete from accounts_dep.oper o where o.i_id =") + integer(product);
}

QString DirectoryStore::deleteProductEntriesStatement(int product) {
    return QStringLiteral("delete from accounts_dep.smena s where s.i_id =") + integer(product);
}

QString DirectoryStore::deleteProductStatement(int product) {
    return QStringLiteral("delete from cmn_gds_and_srv.gds_and_srv  where id=") + integer(product);
}

void DirectoryStore::deleteProductPriceRows(int product) const {
    connection_.execute(deleteProductPriceRowsStatement(product));
}

void DirectoryStore::deleteProductWithEntries(int product) const {
    runWrite(connection_, [&] {
        connection_.execute(deleteProductEntriesStatement(product));
        connection_.execute(deleteProductStatement(product));
        return true;
    });
}

void DirectoryStore::deleteProduct(int product) const {
    connection_.execute(deleteProductStatement(product));
}

bool DirectoryStore::isRate(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^([0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    return number.match(text).hasMatch();
}

QString DirectoryStore::markTakenStatement(const QString& upperMark) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.izdel where upper(marka)='") +
           escaped(upperMark) + QStringLiteral("'");
}

QString DirectoryStore::markTakenStatement(const QString& upperMark, int product) {
    return markTakenStatement(upperMark) + QStringLiteral("and id<>") + integer(product);
}

bool DirectoryStore::markTaken(const QString& mark, int product) const {
    const QString upper = mark.toUpper();
    return data::scalar(connection_,
                        product == 0 ? markTakenStatement(upper) : markTakenStatement(upper, product))
               .toInt() > 0;
}

QString DirectoryStore::insertProductStatement(const QString& mark, const QString& rate, qint64 group) {
    return QStringLiteral(
               "INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa, "
               "id_class_item)VALUES(") +
           quoted(mark) + QStringLiteral(", '', 6, ") + rate + QStringLiteral(",") + integer(group) +
           QStringLiteral(")");
}

QString DirectoryStore::updateProductStatement(const QString& mark, const QString& rate, qint64 group,
                                               int product) {
    return QStringLiteral("UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption=") + quoted(mark) +
           QStringLiteral(", s_description='', id_msm_bs=6, massa=") + rate +
           QStringLiteral(", id_class_item=") + integer(group) + QStringLiteral(" where id=") +
           integer(product);
}

void DirectoryStore::addProduct(const QString& mark, const QString& rate, qint64 group) const {
    connection_.execute(insertProductStatement(mark, rate, group));
}

void DirectoryStore::changeProduct(int product, const QString& mark, const QString& rate,
                                   qint64 group) const {
    connection_.execute(updateProductStatement(mark, rate, group, product));
}

// ---- Operation kinds ----

QString DirectoryStore::kindListStatement() {
    return QStringLiteral("select * from accounts_dep.VID_OPER order by vid");
}

QString DirectoryStore::kindTakenStatement(const QString& upperName) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where upper(vid)='") +
           escaped(upperName) + QStringLiteral("'");
}

QString DirectoryStore::kindTakenStatement(const QString& upperName, int kind) {
    return kindTakenStatement(upperName) + QStringLiteral(" and id<>") + integer(kind);
}

bool DirectoryStore::kindTaken(const QString& name, int kind) const {
    const QString upper = name.toUpper();
    return data::scalar(connection_, kind == 0 ? kindTakenStatement(upper) : kindTakenStatement(upper, kind))
               .toInt() > 0;
}

// ---- Price rows and norms ----

QStringList DirectoryStore::priceListStatement() {
    return {
        QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN, (SELECT (CASE naimen WHEN 0 THEN "
                       "'Готовая продукция' ELSE 'Заготовки' END)) as nmn,"),
        QStringLiteral("count(o_id) norma, min(price)::numeric cena,"),
        QStringLiteral(
            "oper.id, oper.i_id, oper.VID as oper_vid from accounts_dep.norm,accounts_dep.OPER,"
            "accounts_dep.IZDEL,accounts_dep.VID_OPER where OPER.i_id=IZDEL.id and norm.o_id=oper.id"),
        QStringLiteral("and oper.vid=vid_oper.id group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, "
                       "oper.i_id, oper.VID order by izdel.marka, vid_oper.vid, oper.naimen"),
    };
}

QStringList DirectoryStore::priceExportStatement() {
    return {
        QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 THEN "
                       "'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.CENA_new as cena, oper.id, "
                       "oper.i_id,"),
        QStringLiteral(
            " oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER "
            "where OPER.i_id=IZDEL.id "),
        QStringLiteral("and oper.vid=vid_oper.id order by izdel.marka, vid_oper.vid, oper.naimen"),
    };
}

QString DirectoryStore::outputName(int naimen) {
    return naimen == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки");
}

QString DirectoryStore::deletePriceRowStatement() {
    return QStringLiteral("delete from accounts_dep.oper where id=:id");
}

void DirectoryStore::deletePriceRow(int priceRow) const {
    data::Command remove(connection_);
    remove.setText(deletePriceRowStatement());
    remove.setParam(QStringLiteral("id"), priceRow);
    remove.execute();
}

QString DirectoryStore::priceRowTakenStatement(int kind, int naimen, int product) {
    return QStringLiteral(
               "select count(ID) as cnt from accounts_dep.OPER where vid=%1 and naimen=%2 and i_id=%3")
        .arg(integer(kind), integer(naimen), integer(product));
}

QString DirectoryStore::priceRowTakenStatement(int kind, int naimen, int product, int priceRow) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.OPER where vid=%1 and naimen=%2 and "
                          "i_id=%3 and id<>%4")
        .arg(integer(kind), integer(naimen), integer(product), integer(priceRow));
}

bool DirectoryStore::priceRowTaken(int kind, int naimen, int product, int priceRow) const {
    return data::scalar(connection_, priceRow == 0 ? priceRowTakenStatement(kind, naimen, product)
                                                   : priceRowTakenStatement(kind, naimen, product, priceRow))
               .toInt() > 0;
}

QString DirectoryStore::insertPriceRowStatement(int kind, int naimen, int product) {
    return QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (%1, %2, %3, 0)")
        .arg(integer(kind), integer(naimen), integer(product));
}

QString DirectoryStore::updatePriceRowStatement(int kind, int naimen, int product, int priceRow) {
    return QStringLiteral("update accounts_dep.oper set vid=%1, naimen=%2,  i_id=%3 where id=%4")
        .arg(integer(kind), integer(naimen), integer(product), integer(priceRow));
}

void DirectoryStore::addPriceRow(int kind, int naimen, int product) const {
    runWrite(connection_, [&] {
        connection_.execute(insertPriceRowStatement(kind, naimen, product));
        const int created =
            data::scalar(
                connection_,
                QStringLiteral("select currval(pg_get_serial_sequence('accounts_dep.oper', 'id')) as id"))
                .toInt();
        data::Command firstNorm(connection_);
        firstNorm.sql().add(QStringLiteral("insert into accounts_dep.norm(o_id, price) "));
        firstNorm.sql().add(QStringLiteral("values (:o_id, :price)"));
        firstNorm.setParam(QStringLiteral("o_id"), created);
        firstNorm.setParam(QStringLiteral("price"), 0.0);
        firstNorm.execute();
        return true;
    });
}

void DirectoryStore::changePriceRow(int priceRow, int kind, int naimen, int product) const {
    connection_.execute(updatePriceRowStatement(kind, naimen, product, priceRow));
}

int DirectoryStore::addNorm(int priceRow, const QString& column, const QVariant& value) const {
    data::Statement insert(
        QStringLiteral("insert into accounts_dep.norm(o_id, %1) values (:o_id, :value) returning id")
            .arg(column));
    insert.setParam(QStringLiteral("o_id"), priceRow);
    insert.setParam(QStringLiteral("value"), value);
    return data::scalar(connection_, insert).toInt();
}

void DirectoryStore::setNorm(int norm, const QString& column, const QVariant& value) const {
    data::Command update(connection_);
    update.setText(QStringLiteral("update accounts_dep.norm set %1=:value where id=:id").arg(column));
    update.setParam(QStringLiteral("value"), value);
    update.setParam(QStringLiteral("id"), norm);
    update.execute();
}

// ---- Nomenclature groups ----

QString DirectoryStore::nomenclatureListStatement() {
    return QStringLiteral("select * from cmn_classifier.item where id_level=2 order by s_caption");
}

} // namespace domain
