// The directories store: the reference lists behind the journal (workers, products, operation kinds,
// price rows and their norms, nomenclature groups) as their windows list them, with the checks and
// writes their editors make and the statement texts they send.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace data {
class Connection;
class Dataset;
} // namespace data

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
    explicit DirectoryStore(data::Connection& connection);
    ~DirectoryStore();
    DirectoryStore(const DirectoryStore&) = delete;
    DirectoryStore& operator=(const DirectoryStore&) = delete;

    // The lists the directory windows show, pick from and move through: the store reads and writes
    // them, a window opens, closes, filters and moves them. Each is made at its first use.
    data::Dataset& workerList();
    data::Dataset& productList();
    data::Dataset& kindList();
    data::Dataset& priceList();
    data::Dataset& nomenclatureList();
    // The tables the worker editor offers its choices from, read whole.
    data::Dataset& departments();
    data::Dataset& staffPositions();
    data::Dataset& roles();
    // Reads the three again.
    void readWorkerChoices();
    // The nomenclature groups a product belongs to (classifier items of level 2), by name.
    data::Dataset& productGroups();

    // Workers.
    static QString workerListStatement();
    void addWorker(const QString& name, const QString& department) const;
    void changeWorker(int id, const QString& name, const QString& department) const;
    void deleteWorker(int id) const;

    // Products.
    // The day from which a product's journal entries count as recent: day 1 of the month before the
    // current one, in the year 2000.
    static QDate recentEntriesSince(const QDate& today);
    qint64 productEntries(int product, const QDate& since) const;
    qint64 productPriceRows(int product) const;
    void deleteProductPriceRows(int product) const;
    // The product and its journal entries go together or not at all.
    void deleteProductWithEntries(int product) const;
    void deleteProduct(int product) const;
    // Whether another product has the mark, letter case aside (product 0: a new one).
    bool markTaken(const QString& mark, int product = 0) const;
    // The rate (massa) is written with up to six decimals, as its column keeps it.
    void addProduct(const QString& mark, double rate, qint64 group) const;
    void changeProduct(int product, const QString& mark, double rate, qint64 group) const;

    // Operation kinds, written as rows of the kind list: a new kind (the list moves to it), a new name
    // of the kind the list stands on, that kind's deletion.
    void addKind(const QString& name);
    void renameCurrentKind(const QString& name);
    void deleteCurrentKind();
    // Whether another kind has the name, letter case aside (kind 0: a new one).
    bool kindTaken(const QString& name, int kind = 0) const;

    // Price rows. "Готовая продукция" for the kind of output (naimen) 0, "Заготовки" for any other value.
    static QString outputName(int output);
    void deletePriceRow(int priceRow) const;
    // Whether another price row has the kind, output and product (price row 0: a new one).
    bool priceRowTaken(int kind, int output, int product, int priceRow = 0) const;
    // The row and its first norm (price 0) go together: the list shows a price row once it has a norm.
    void addPriceRow(int kind, int output, int product) const;
    void changePriceRow(int priceRow, int kind, int output, int product) const;

    // Norms: a new norm of the price row with its first value, then its further values.
    int addNorm(int priceRow, const QString& column, const QVariant& value) const;
    void setNorm(int norm, const QString& column, const QVariant& value) const;
    // The norms of one price row by quantity, as the norms window lists them (the norm table read whole,
    // filtered to the row), read / read again; a value of the norm the list stands on; that norm's
    // deletion.
    data::Dataset& norms();
    void readNorms(int priceRow);
    void rereadNorms();
    void setCurrentNorm(const QString& column, const QVariant& value);
    void deleteCurrentNorm();

    // Every price row, norms or not, with the price kept on the row, for the export: read now.
    data::Dataset& readPriceExport();

    // The nomenclature groups the extra-work editor picks from.
    static QString nomenclatureListStatement();

private:
    // The statement texts only the store sends.
    static QString insertWorkerStatement(const QString& name, const QString& department);
    static QString updateWorkerStatement(const QString& name, const QString& department, int id);
    static QString deleteWorkerStatement(int id);
    static QString productListStatement();
    // The product's journal entries on or after a day (parameters id_ii and dt), its price rows
    // (parameter id_ii): one value cnt each.
    static QString productEntriesStatement();
    static QString productPriceRowsStatement();
    static QString deleteProductPriceRowsStatement(int product);
    static QString deleteProductEntriesStatement(int product);
    static QString deleteProductStatement(int product);
    // Whether another product has the mark, letter case aside (product 0: a new one).
    static QString markTakenStatement(const QString& upperMark);
    static QString markTakenStatement(const QString& upperMark, int product);
    static QString insertProductStatement(const QString& mark, double rate, qint64 group);
    static QString updateProductStatement(const QString& mark, double rate, qint64 group, int product);
    static QString kindListStatement();
    // Whether another kind has the name, letter case aside (kind 0: a new one).
    static QString kindTakenStatement(const QString& upperName);
    static QString kindTakenStatement(const QString& upperName, int kind);
    // Price rows, each with the lowest price of its norms and the number of its norms, line by line.
    static QStringList priceListStatement();
    // Every price row, norms or not, with the price kept on the row (the export's rows), line by line.
    static QStringList priceExportStatement();
    // Parameter id.
    static QString deletePriceRowStatement();
    // Whether another price row has the kind, output and product (price row 0: a new one).
    static QString priceRowTakenStatement(int kind, int output, int product);
    static QString priceRowTakenStatement(int kind, int output, int product, int priceRow);
    static QString insertPriceRowStatement(int kind, int output, int product);
    static QString updatePriceRowStatement(int kind, int output, int product, int priceRow);

    struct Lists;
    Lists& lists();

    data::Connection& connection_;
    std::unique_ptr<Lists> lists_;
};

} // namespace domain
