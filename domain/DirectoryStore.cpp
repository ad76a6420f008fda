/*
 * Serves the directory windows and editors with datasets for their lists, count queries that guard
 * names and duplicates, and write methods that send each edit with its history record. The
 * datasets live in Lists, which is built on first use and kept, so a window's position and filter
 * survive between calls. Most statements are assembled as text with quoted, escaped and integer.
 * Any delete that a closed month's journal entries or extra-work records could depend on goes
 * through deleteUnlessUsedInClosedMonth. Its condition is written against c.month, the closed
 * month's first day, using inClosedMonth and entriesOfClosedMonth. Edits made on the kind and norm
 * lists go through RowWriter with the recordedAs wrap instead of writeRecorded.
 */
#include "domain/DirectoryStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/RowWriter.h"
#include "data/Sql.h"
#include "domain/ClosedMonths.h"
#include "domain/History.h"
#include "domain/MonthRebuild.h"
#include "domain/WorkerIdentity.h"
#include "domain/Write.h"

using data::sql::escaped;
using data::sql::integer;
using data::sql::quoted;

namespace domain {

namespace {

// A product's rate as its column (numeric(28,6)) keeps it.
QString rateText(double rate) {
    // Six decimals, the scale of the massa column the rate is written to.
    return data::sql::decimal(rate, 6);
}

// What the history records of the directories' writes name.
const HistoryTarget kWorkers{QStringLiteral("accounts_dep.person"), QStringLiteral("id"), QString(),
                             QStringLiteral("id"), QStringLiteral("fio")};
const HistoryTarget kProducts{QStringLiteral("cmn_gds_and_srv.gds_and_srv"), QString(), QString(),
                              QStringLiteral("id")};
const HistoryTarget kKinds{QStringLiteral("accounts_dep.vid_oper"), QString(), QString(),
                           QStringLiteral("id")};
const HistoryTarget kPriceRows{QStringLiteral("accounts_dep.oper"), QString(), QString(),
                               QStringLiteral("id")};
const HistoryTarget kNorms{QStringLiteral("accounts_dep.norm"), QString(), QString(), QStringLiteral("id")};
const HistoryTarget kEntries{QStringLiteral("accounts_dep.smena"), QStringLiteral("w_id"),
                             QStringLiteral("data"), QStringLiteral("id")};

// "{column} within the closed month c".
QString inClosedMonth(const QString& column) {
    // The range is half-open. With c.month the first of November it runs up to, but not including,
    // the first of December, so any time on the month's last day still counts.
    return QStringLiteral("%1 >= c.month and %1 < c.month + interval '1 month'").arg(column);
}

// The journal entries of a closed month that meet the condition on s (an entry) exist.
QString entriesOfClosedMonth(const QString& condition) {
    // The condition must use the alias s. The result is a whole exists clause, so callers can join
    // it with "or" to further clauses, as deleteWorker and deleteCurrentKind do.
    return QStringLiteral("exists (select 1 from accounts_dep.smena s where %1 and %2)")
        .arg(condition, inClosedMonth(QStringLiteral("s.data")));
}

// The writes of a directory row's statement, recorded in the history (the row's condition picks it as it
// stands before a change or a delete).
void writeRecorded(data::Connection& connection, const QString& statement, const QString& action,
                   const HistoryTarget& target, const QString& row = QString()) {
    // The row condition is left empty for adds, which have no earlier row to record.
    connection.execute(recorded(statement, action, target, row));
}

// A row delete, refused (MonthClosedError) when a closed month's entries or records use the row.
void deleteUnlessUsedInClosedMonth(data::Connection& connection, const QString& used,
                                   const std::function<void()>& remove) {
    runWrite(connection, [&] {
        // The check runs before remove inside the same runWrite call, so a MonthClosedError
        // escapes before any row is deleted.
        refuseUsedInClosedMonth(connection, used);
        remove();
        return true;
    });
}

// The wrap of a directory's row writer: each write recorded with the row before and after.
data::RowWriter::Wrap recordedAs(const HistoryTarget& target, const QString& action) {
    // The recorded action is chosen for each statement. A statement starting with "delete", in any
    // letter case, is always recorded as a delete. Otherwise an empty current row records an add.
    // Only a write with a current row records the action given, so the kChange passed by the kind
    // and norm writers shows only on their updates.
    return [target, action](const QString& statement, const QString& currentRow) {
        const bool removes = statement.startsWith(QLatin1String("delete"), Qt::CaseInsensitive);
        const QString done = removes ? action::kDelete : currentRow.isEmpty() ? action::kAdd : action;
        return recordedReturning(statement, done, target, currentRow);
    };
}

} // namespace

struct DirectoryStore::Lists {
    // Each statement and fixed filter is set once here. Only the norms filter changes later, in
    // readNorms.
    explicit Lists(data::Connection& connection)
        : workers(connection)
        , products(connection)
        , kinds(connection)
        , prices(connection)
        , nomenclature(connection)
        , departments(connection, QLatin1String(kDepartmentTable))
        , staffPositions(connection, QLatin1String(kStaffPositionTable))
        , roles(connection, QLatin1String(kRoleTable))
        , productGroups(connection, QLatin1String(kClassifierTable))
        , norms(connection, QLatin1String(kNormTable))
        , priceExport(connection) {
        workers.setText(workerListStatement());
        products.setText(productListStatement());
        kinds.setText(kindListStatement());
        // The price statement comes as several text lines, added to the query one by one in order.
        for (const QString& line : priceListStatement())
            prices.add(line);
        nomenclature.setText(nomenclatureListStatement());
        productGroups.setFilter(QStringLiteral("id_level=2"));
        productGroups.setFiltered(true);
        productGroups.setOrder(QStringLiteral("s_caption"));
        // The norms table is ordered by quantity and left unfiltered until readNorms first gives
        // it a price row.
        norms.setOrder(QStringLiteral("norma"));
        for (const QString& line : priceExportStatement())
            priceExport.add(line);
    }
    data::Query workers, products, kinds, prices, nomenclature;
    data::Table departments, staffPositions, roles, productGroups, norms;
    data::Query priceExport;
};

DirectoryStore::DirectoryStore(data::Connection& connection)
    : connection_(connection) {}

// Defined here, where Lists is a complete type, because unique_ptr needs the full type to destroy
// it.
DirectoryStore::~DirectoryStore() = default;

DirectoryStore::Lists& DirectoryStore::lists() {
    // The first call of any accessor builds every list on the store's connection. Later calls
    // return the same datasets.
    if (!lists_) lists_ = std::make_unique<Lists>(connection_);
    return *lists_;
}

data::Dataset& DirectoryStore::workerList() {
    return lists().workers;
}

data::Dataset& DirectoryStore::productList() {
    return lists().products;
}

data::Dataset& DirectoryStore::kindList() {
    return lists().kinds;
}

data::Dataset& DirectoryStore::priceList() {
    return lists().prices;
}

data::Dataset& DirectoryStore::nomenclatureList() {
    return lists().nomenclature;
}

data::Dataset& DirectoryStore::departments() {
    return lists().departments;
}

data::Dataset& DirectoryStore::staffPositions() {
    return lists().staffPositions;
}

data::Dataset& DirectoryStore::roles() {
    return lists().roles;
}

void DirectoryStore::readWorkerChoices() {
    for (data::Dataset* table : {&staffPositions(), &roles(), &departments()}) {
        // Closing before opening makes each table read its rows again instead of keeping those it
        // read first.
        table->close();
        table->open();
    }
}

data::Dataset& DirectoryStore::productGroups() {
    return lists().productGroups;
}

data::Dataset& DirectoryStore::norms() {
    return lists().norms;
}

void DirectoryStore::readNorms(int priceRow) {
    data::Table& norms = lists().norms;
    // The table is closed first so the new filter applies when it opens. Each call replaces the
    // previous price row's filter; priceRow 7 gives o_id=7.
    norms.close();
    norms.setFilter(QStringLiteral("o_id=") + integer(priceRow));
    norms.setFiltered(true);
    norms.open();
}

void DirectoryStore::rereadNorms() {
    // Reads the norms again under the filter readNorms last set.
    norms().close();
    norms().open();
}

void DirectoryStore::setCurrentNorm(const QString& column, const QVariant& value) {
    data::RowWriter(norms(), recordedAs(kNorms, action::kChange)).update({{column, value}});
}

void DirectoryStore::deleteCurrentNorm() {
    // Although kChange is passed, recordedAs records a delete whenever the statement sent starts
    // with "delete".
    data::RowWriter(norms(), recordedAs(kNorms, action::kChange)).remove();
}

data::Dataset& DirectoryStore::readPriceExport() {
    data::Query& rows = lists().priceExport;
    // Reopened on every call, so the export shows the price rows as they are now.
    rows.close();
    rows.open();
    return rows;
}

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
    writeRecorded(connection_, insertWorkerStatement(name, department), action::kAdd, kWorkers);
}

void DirectoryStore::changeWorker(int id, const QString& name, const QString& department) const {
    writeRecorded(connection_, updateWorkerStatement(name, department, id), action::kChange, kWorkers,
                  QStringLiteral("id=") + integer(id));
}

void DirectoryStore::deleteWorker(int id) const {
    // A closed month's entries and extra-work records of the worker keep him.
    const QString used =
        entriesOfClosedMonth(
            QStringLiteral("exists (select 1 from %1 where %2)")
                .arg(workerReferences(QStringLiteral("w")),
                     namesPerson(QStringLiteral("w"), QStringLiteral("s.w_id"), integer(id)))) +
        QStringLiteral(" or exists (select 1 from accounts_dep.fatigue f, %1 where %2 and %3)")
            .arg(workerReferences(QStringLiteral("v")),
                 namesPerson(QStringLiteral("v"), QStringLiteral("f.id_p"), integer(id)),
                 inClosedMonth(QStringLiteral("f.d_date")));
    // The check and the recorded delete run in one write, so the person row goes only if neither
    // exists clause finds a closed month.
    deleteUnlessUsedInClosedMonth(connection_, used, [&] {
        writeRecorded(connection_, deleteWorkerStatement(id), action::kDelete, kWorkers,
                      QStringLiteral("id=") + integer(id));
    });
}

// ---- Products ----

QString DirectoryStore::productListStatement() {
    return QStringLiteral("select *  from accounts_dep.IZDEL order by marka");
}

QDate DirectoryStore::recentEntriesSince(const QDate& today) {
    // Month 1 becomes 13 so that month - 1 gives 12; month 3 gives 2. The year is 2000 whatever
    // today's year is.
    const int month = today.month() == 1 ? 13 : today.month();
    return QDate(2000, month - 1, 1);
}

QString DirectoryStore::productEntriesStatement() {
    // The parameters :id_ii and :dt are bound by productEntries.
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
    // The count of the product's entries dated on or after since, read back as the single cnt
    // value.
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
    // The product's price rows stay while any closed-month entry uses one of them through s.o_id.
    const QString used = entriesOfClosedMonth(
        QStringLiteral("s.o_id in (select o.id from accounts_dep.oper o where o.i_id=%1)")
            .arg(integer(product)));
    deleteUnlessUsedInClosedMonth(connection_, used, [&] {
        writeRecorded(connection_, deleteProductPriceRowsStatement(product), action::kDelete, kPriceRows,
                      QStringLiteral("i_id=") + integer(product));
    });
}

void DirectoryStore::deleteProductWithEntries(int product) const {
    // The months the entries are of: their shift rows held the entries' hours, so they are rebuilt
    // from the journal once the entries are gone.
    std::vector<Month> months;
    // The months are read before the delete, since afterwards the entries that place them are
    // gone. "order by 1, 2" lists each year and month once, earliest first.
    data::Query entryMonths(connection_);
    entryMonths.setText(
        QStringLiteral("select distinct extract(year from data)::int as y, extract(month from "
                       "data)::int as m from accounts_dep.smena where i_id=%1 order by 1, 2")
            .arg(integer(product)));
    entryMonths.open();
    for (entryMonths.first(); !entryMonths.eof(); entryMonths.next())
        months.push_back(Month{entryMonths.fieldByName(QStringLiteral("y")).asInteger(),
                               entryMonths.fieldByName(QStringLiteral("m")).asInteger()});
    entryMonths.close();
    // Only entries in closed months block the delete; entries of open months are deleted with the
    // product.
    const QString used = entriesOfClosedMonth(QStringLiteral("s.i_id=") + integer(product));
    deleteUnlessUsedInClosedMonth(connection_, used, [&] {
        // The entries are removed before the product row they point to through i_id.
        writeRecorded(connection_, deleteProductEntriesStatement(product), action::kDelete, kEntries,
                      QStringLiteral("i_id=") + integer(product));
        writeRecorded(connection_, deleteProductStatement(product), action::kDelete, kProducts,
                      QStringLiteral("id=") + integer(product));
    });
    // Reached only when the check passed, so none of these months is closed. A refusal throws and
    // skips every rebuild.
    for (const Month& month : months)
        rebuildMonth(connection_, shiftRows(), month);
}

void DirectoryStore::deleteProduct(int product) const {
    // Only this product's own entries in a closed month block the delete.
    const QString used = entriesOfClosedMonth(QStringLiteral("s.i_id=") + integer(product));
    deleteUnlessUsedInClosedMonth(connection_, used, [&] {
        writeRecorded(connection_, deleteProductStatement(product), action::kDelete, kProducts,
                      QStringLiteral("id=") + integer(product));
    });
}

QString DirectoryStore::markTakenStatement(const QString& upperMark) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.izdel where upper(marka)='") +
           escaped(upperMark) + QStringLiteral("'");
}

QString DirectoryStore::markTakenStatement(const QString& upperMark, int product) {
    // Excludes the product being edited, so its own mark is not counted as taken.
    return markTakenStatement(upperMark) + QStringLiteral("and id<>") + integer(product);
}

bool DirectoryStore::markTaken(const QString& mark, int product) const {
    // Both sides are compared in upper case, so "ab-1" and "AB-1" clash. Product 0 checks the mark
    // against every product.
    const QString upper = mark.toUpper();
    return data::scalar(connection_,
                        product == 0 ? markTakenStatement(upper) : markTakenStatement(upper, product))
               .toInt() > 0;
}

QString DirectoryStore::insertProductStatement(const QString& mark, double rate, qint64 group) {
    // The rate goes into massa. s_description is written empty, and id_msm_bs and the group are
    // written as given.
    return QStringLiteral(
               "INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa, "
               "id_class_item)VALUES(") +
           quoted(mark) + QStringLiteral(", '', 6, ") + rateText(rate) + QStringLiteral(",") +
           integer(group) + QStringLiteral(")");
}

QString DirectoryStore::updateProductStatement(const QString& mark, double rate, qint64 group, int product) {
    return QStringLiteral("UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption=") + quoted(mark) +
           QStringLiteral(", s_description='', id_msm_bs=6, massa=") + rateText(rate) +
           QStringLiteral(", id_class_item=") + integer(group) + QStringLiteral(" where id=") +
           integer(product);
}

void DirectoryStore::addProduct(const QString& mark, double rate, qint64 group) const {
    writeRecorded(connection_, insertProductStatement(mark, rate, group), action::kAdd, kProducts);
}

void DirectoryStore::changeProduct(int product, const QString& mark, double rate, qint64 group) const {
    writeRecorded(connection_, updateProductStatement(mark, rate, group, product), action::kChange, kProducts,
                  QStringLiteral("id=") + integer(product));
}

// ---- Operation kinds ----

void DirectoryStore::addKind(const QString& name) {
    data::RowWriter(kindList(), recordedAs(kKinds, action::kChange)).insert({{QStringLiteral("vid"), name}});
}

void DirectoryStore::renameCurrentKind(const QString& name) {
    data::RowWriter(kindList(), recordedAs(kKinds, action::kChange)).update({{QStringLiteral("vid"), name}});
}

void DirectoryStore::deleteCurrentKind() {
    data::Dataset& kinds = kindList();
    // An empty list has no current kind, so nothing is deleted.
    if (kinds.isEmpty()) return;
    // The kind's id is read from the list's current row before the check is built.
    const QString kind = integer(kinds.fieldByName(QStringLiteral("id")).asInteger());
    // The delete is blocked by closed-month entries of any price row of this kind (oper.vid), or
    // by closed-month extra-work records of this kind (f.id_o).
    const QString used =
        entriesOfClosedMonth(
            QStringLiteral("s.o_id in (select o.id from accounts_dep.oper o where o.vid=%1)").arg(kind)) +
        QStringLiteral(" or exists (select 1 from accounts_dep.fatigue f where f.id_o=%1 and %2)")
            .arg(kind, inClosedMonth(QStringLiteral("f.d_date")));
    deleteUnlessUsedInClosedMonth(
        connection_, used, [&] { data::RowWriter(kinds, recordedAs(kKinds, action::kChange)).remove(); });
}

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
    // Compared in upper case on both sides. Kind 0 checks the name against every kind.
    return data::scalar(connection_, kind == 0 ? kindTakenStatement(upper) : kindTakenStatement(upper, kind))
               .toInt() > 0;
}

// ---- Price rows and norms ----

QStringList DirectoryStore::priceListStatement() {
    // Joining norm leaves out price rows without a norm. norma counts a row's norms and cena is
    // their lowest price. nmn spells out the same names as outputName.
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
    // No norm table here, so every price row appears, with cena taken from oper.cena_new.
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

QString DirectoryStore::outputName(int output) {
    return output == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки");
}

QString DirectoryStore::deletePriceRowStatement() {
    return QStringLiteral("delete from accounts_dep.oper where id=:id");
}

void DirectoryStore::deletePriceRow(int priceRow) const {
    const QString used = entriesOfClosedMonth(QStringLiteral("s.o_id=") + integer(priceRow));
    deleteUnlessUsedInClosedMonth(connection_, used, [&] {
        // The :id placeholder is replaced in the text by the integer, not bound as a parameter.
        writeRecorded(connection_,
                      QString(deletePriceRowStatement()).replace(QStringLiteral(":id"), integer(priceRow)),
                      action::kDelete, kPriceRows, QStringLiteral("id=") + integer(priceRow));
    });
}

QString DirectoryStore::priceRowTakenStatement(int kind, int output, int product) {
    return QStringLiteral(
               "select count(ID) as cnt from accounts_dep.OPER where vid=%1 and naimen=%2 and i_id=%3")
        .arg(integer(kind), integer(output), integer(product));
}

QString DirectoryStore::priceRowTakenStatement(int kind, int output, int product, int priceRow) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.OPER where vid=%1 and naimen=%2 and "
                          "i_id=%3 and id<>%4")
        .arg(integer(kind), integer(output), integer(product), integer(priceRow));
}

bool DirectoryStore::priceRowTaken(int kind, int output, int product, int priceRow) const {
    // Price row 0 means a new row, so there is no id to exclude from the count.
    return data::scalar(connection_, priceRow == 0 ? priceRowTakenStatement(kind, output, product)
                                                   : priceRowTakenStatement(kind, output, product, priceRow))
               .toInt() > 0;
}

QString DirectoryStore::insertPriceRowStatement(int kind, int output, int product) {
    // A new price row starts with cena_new 0.
    return QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (%1, %2, %3, 0)")
        .arg(integer(kind), integer(output), integer(product));
}

QString DirectoryStore::updatePriceRowStatement(int kind, int output, int product, int priceRow) {
    return QStringLiteral("update accounts_dep.oper set vid=%1, naimen=%2,  i_id=%3 where id=%4")
        .arg(integer(kind), integer(output), integer(product), integer(priceRow));
}

void DirectoryStore::addPriceRow(int kind, int output, int product) const {
    runWrite(connection_, [&] {
        writeRecorded(connection_, insertPriceRowStatement(kind, output, product), action::kAdd, kPriceRows);
        // currval returns the id this session's last insert into oper generated, so it must follow
        // the insert on the same connection.
        const int created =
            data::scalar(
                connection_,
                QStringLiteral("select currval(pg_get_serial_sequence('accounts_dep.oper', 'id')) as id"))
                .toInt();
        // The new row's first norm, price 0, is what lets priceListStatement, which joins norm,
        // list the row.
        writeRecorded(
            connection_,
            QStringLiteral("insert into accounts_dep.norm(o_id, price) values (%1, 0)").arg(integer(created)),
            action::kAdd, kNorms);
        return true;
    });
}

void DirectoryStore::changePriceRow(int priceRow, int kind, int output, int product) const {
    writeRecorded(connection_, updatePriceRowStatement(kind, output, product, priceRow), action::kChange,
                  kPriceRows, QStringLiteral("id=") + integer(priceRow));
}

int DirectoryStore::addNorm(int priceRow, const QString& column, const QVariant& value) const {
    // withValues fills the two ? in order, with priceRow and then value.
    const QString insert =
        data::withValues(QStringLiteral("insert into accounts_dep.norm(o_id, %1) values (?, ?)").arg(column),
                         {priceRow, value});
    // recordedReturning asks for the id back, which scalar reads as the new norm's id.
    return data::scalar(connection_,
                        recordedReturning(insert, action::kAdd, kNorms, QString(), QStringLiteral("id")))
        .toInt();
}

void DirectoryStore::setNorm(int norm, const QString& column, const QVariant& value) const {
    // The ? are filled in statement order: the value first, then the norm's id.
    const QString update = data::withValues(
        QStringLiteral("update accounts_dep.norm set %1=? where id=?").arg(column), {value, norm});
    writeRecorded(connection_, update, action::kChange, kNorms, QStringLiteral("id=") + integer(norm));
}

// ---- Nomenclature groups ----

QString DirectoryStore::nomenclatureListStatement() {
    // Level-2 classifier items by name, the same rows the productGroups table is filtered to.
    return QStringLiteral("select * from cmn_classifier.item where id_level=2 order by s_caption");
}

} // namespace domain
