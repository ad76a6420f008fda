// The reference lists a journal entry is picked from, and the matching of typed or pasted texts
// against them: workers (accounts_dep.person, with their worker numbers), and the operation price
// rows that have norms (the price list the entry editor picks from), with their products.
//
// Texts compare without regard to letter case, "ё" as "е", typographic apostrophes as "'", Latin
// letters that look Cyrillic as the Cyrillic ones, runs of blanks as one and no blank after a full
// stop ("Иванов И. И." is "Иванов И.И."). A text matches what it equals; failing that, what it begins
// at a word's end ("Иванов" finds "Иванов И.И." but not "Иванова А.А."); failing that, what it begins.
// Several at the first of these steps that finds any make the match ambiguous; a text that none of
// them finds names what holds it somewhere as what it could be. A worker is also found
// by a number (a cell of digits): the worker the number names as a worker reference, his id or his
// worker number. An operation is matched among the product's price rows by its kind, or by its kind
// and kind of output ("Покраска; Заготовки"); brackets, commas and semicolons separate words alike in
// what is typed and in the names it is compared with.
#pragma once

#include <QList>
#include <QString>
#include <vector>

namespace data {
class Connection;
}

namespace domain {

struct Worker {
    int id = 0;
    QString name;       // fio, trimmed
    qint64 number = -1; // worker number (s_code) when it is one and names him; otherwise -1
    // The worker references that name him (domain/WorkerIdentity.h): his id, and his number unless it is
    // another person's id. A typed number finds the worker it names, as the journal and the pay do.
    std::vector<qint64> references;
};

// A price row of the price list: one operation kind on one product, for finished products or blanks.
struct PriceRow {
    int id = 0;
    int product = 0;
    QString mark;         // the product's mark, trimmed
    QString kind;         // the operation kind's name, trimmed
    int output = 0;       // naimen: 0 finished products, otherwise blanks
    double basePrice = 0; // the lowest price of the row's norms

    // "Готовая продукция" or "Заготовки".
    QString outputName() const;
    // "Покраска; Заготовки"
    QString operationName() const;
    // The entry editor's operation text: "А-11; Покраска; Заготовки".
    QString fullText() const;
};

struct Product {
    int id = 0;
    QString mark;
};

// What a text matched: exactly one (found), several (ambiguous) or none, with the candidates in list
// order (for none: those that hold the text somewhere), and a message saying what the text could be.
template <class T> struct Match {
    const T* found = nullptr;
    bool several = false; // ambiguous: the candidates all match it
    QList<const T*> candidates;
    QString problem; // empty when found
};

class EntryReferences {
public:
    EntryReferences() = default;
    // Workers in name order; price rows in mark, kind and output order.
    EntryReferences(std::vector<Worker> workers, std::vector<PriceRow> priceRows);
    // Reads both lists from the database.
    static EntryReferences load(data::Connection& connection);

    const std::vector<Worker>& workers() const { return workers_; }
    const std::vector<PriceRow>& priceRows() const { return priceRows_; }
    const std::vector<Product>& products() const { return products_; }

    // A name, or the beginning of one, or a worker number.
    Match<Worker> worker(const QString& text) const;
    // A product mark, or the beginning of one (products with at least one price row).
    Match<Product> product(const QString& text) const;
    // An operation of the product: its kind, or kind and output, or the beginning of either.
    Match<PriceRow> operation(int product, const QString& text) const;

private:
    std::vector<Worker> workers_;
    std::vector<PriceRow> priceRows_;
    std::vector<Product> products_;
    // The texts each is compared by, made once (parallel to the lists above).
    std::vector<QStringList> workerKeys_;
    std::vector<QStringList> priceRowKeys_;
    std::vector<QStringList> productKeys_;
};

// The statements the lists are read with.
// Workers with their worker numbers: id, fio, num (null when the code is no number), refs (the worker
// references that name him, separated by commas), by fio.
QString workersStatement();
// Price rows with norms: id, i_id, marka, vid, naimen, cena (the lowest norm price). The price list's
// own list statement, which the entry editor's operation picker reads, joins the same relations and
// takes the same lowest price; the two are to become one when the price list moves into a store.
QString priceRowsStatement();

// A text as it is compared.
QString matchKey(const QString& text);

} // namespace domain
