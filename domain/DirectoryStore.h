// The directories store: the reference lists behind the journal (workers, products, operation kinds,
// price rows and their norms, nomenclature groups) as their windows list them, with the checks and
// writes their editors make and the statement texts they send.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
class Connection;
}

namespace domain {

// The tables the worker editor offers its choices from, and the classifier of nomenclature groups
// (items of level 2).
inline constexpr char kDepartmentTable[] = "cmn_department.department";
inline constexpr char kStaffPositionTable[] = "hrms_staffpos.staffpos";
inline constexpr char kRoleTable[] = "adm_role.roles";
inline constexpr char kClassifierTable[] = "cmn_classifier.item";
// The norms of the price rows.
inline constexpr char kNormTable[] = "accounts_dep.norm";

class DirectoryStore {
public:
    explicit DirectoryStore(data::Connection& connection)
        : connection_(connection) {}

    // Workers.
    static QString workerListStatement();
    static QString insertWorkerStatement(const QString& name, const QString& department);
    static QString updateWorkerStatement(const QString& name, const QString& department, int id);
    static QString deleteWorkerStatement(int id);
    void addWorker(const QString& name, const QString& department) const;
    void changeWorker(int id, const QString& name, const QString& department) const;
    void deleteWorker(int id) const;

    // Products.
    static QString productListStatement();
    // The day from which a product's journal entries count as recent: day 1 of the month before the
    // current one, in the year 2000.
    static QDate recentEntriesSince(const QDate& today);
    // The product's journal entries on or after a day (parameters id_ii and dt), its price rows
    // (parameter id_ii): one value cnt each.
    static QString productEntriesStatement();
    static QString productPriceRowsStatement();
    qint64 productEntries(int product, const QDate& since) const;
    qint64 productPriceRows(int product) const;
    static QString deleteProductPriceRowsStatement(int product);
    static QString deleteProductEntriesStatement(int product);
    static QString deleteProductStatement(int product);
    void deleteProductPriceRows(int product) const;
    // The product and its journal entries go together or not at all.
    void deleteProductWithEntries(int product) const;
    void deleteProduct(int product) const;
    // A rate the database reads as a number: digits with at most one "." or ",".
    static bool isRate(const QString& text);
    // Whether another product has the mark, letter case aside (product 0: a new one).
    static QString markTakenStatement(const QString& upperMark);
    static QString markTakenStatement(const QString& upperMark, int product);
    bool markTaken(const QString& mark, int product = 0) const;
    static QString insertProductStatement(const QString& mark, const QString& rate, qint64 group);
    static QString updateProductStatement(const QString& mark, const QString& rate, qint64 group,
                                          int product);
    void addProduct(const QString& mark, const QString& rate, qint64 group) const;
    void changeProduct(int product, const QString& mark, const QString& rate, qint64 group) const;

    // Operation kinds (their rows are written through the list's dataset).
    static QString kindListStatement();
    // Whether another kind has the name, letter case aside (kind 0: a new one).
    static QString kindTakenStatement(const QString& upperName);
    static QString kindTakenStatement(const QString& upperName, int kind);
    bool kindTaken(const QString& name, int kind = 0) const;

    // Price rows, each with the lowest price of its norms and the number of its norms, line by line.
    static QStringList priceListStatement();
    // Every price row, norms or not, with the price kept on the row (the export's rows), line by line.
    static QStringList priceExportStatement();
    // "Готовая продукция" for naimen 0, "Заготовки" for any other value.
    static QString outputName(int naimen);
    // Parameter id.
    static QString deletePriceRowStatement();
    void deletePriceRow(int priceRow) const;
    // Whether another price row has the kind, output and product (price row 0: a new one).
    static QString priceRowTakenStatement(int kind, int naimen, int product);
    static QString priceRowTakenStatement(int kind, int naimen, int product, int priceRow);
    bool priceRowTaken(int kind, int naimen, int product, int priceRow = 0) const;
    static QString insertPriceRowStatement(int kind, int naimen, int product);
    static QString updatePriceRowStatement(int kind, int naimen, int product, int priceRow);
    // The row and its first norm (price 0) go together: the list shows a price row once it has a norm.
    void addPriceRow(int kind, int naimen, int product) const;
    void changePriceRow(int priceRow, int kind, int naimen, int product) const;

    // Norms: a new norm of the price row with its first value, then its further values.
    int addNorm(int priceRow, const QString& column, const QVariant& value) const;
    void setNorm(int norm, const QString& column, const QVariant& value) const;

    // The nomenclature groups the extra-work editor picks from.
    static QString nomenclatureListStatement();

private:
    data::Connection& connection_;
};

} // namespace domain
