/*
 * Builds the worker and price-row lists from two database statements and matches typed cell texts
 * against them. The constructor derives the product list from the price rows and precomputes
 * normalized keys parallel to each list, so a later match only normalizes the typed text. worker,
 * product and operation all go through matchAmong, which tries equality, word start, prefix and
 * substring in turn; each then turns the result into a message naming at most five candidates. A
 * worker cell of digits skips name matching and is looked up in each worker's references instead.
 */
#include "domain/EntryReferences.h"

#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/DirectoryStore.h"
#include "domain/EntryRules.h"
#include "domain/WorkerIdentity.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace domain {

namespace {

// Candidates named in a message before "и ещё N".
constexpr int kMostNamed = 5;

// Latin letters that look like Cyrillic ones (in lower case), as they slip into marks and names typed
// on the other keyboard layout.
const QHash<QChar, QChar>& lookalikes() {
    // Built once, on first call. Its keys are lower case only, which is enough because matchKey
    // lowers the text before plainChar sees it.
    static const QHash<QChar, QChar> map{
        {u'a', u'а'}, {u'b', u'в'}, {u'c', u'с'}, {u'e', u'е'}, {u'h', u'н'}, {u'k', u'к'},
        {u'm', u'м'}, {u'o', u'о'}, {u'p', u'р'}, {u't', u'т'}, {u'x', u'х'}, {u'y', u'у'},
    };
    return map;
}

// Folds ё, the apostrophe-like marks and the dash-like marks to one character each; any other
// character goes through the lookalike table and comes back unchanged when it is not there.
QChar plainChar(QChar c) {
    switch (c.unicode()) {
    case u'ё':
        return u'е';
    case 0x2019: // ’
    case 0x2018: // ‘
    case 0x02BC: // ʼ
    case 0x0060: // `
    case 0x00B4: // ´
    case 0x2032: // ′
        return u'\'';
    case 0x2010: // ‐
    case 0x2011: // ‑
    case 0x2013: // –
    case 0x2014: // —
    case 0x2212: // −
        return u'-';
    default:
        return lookalikes().value(c, c);
    }
}

// The digits of a worker number cell ("0012", "12 345"); none when it holds anything else.
std::optional<qint64> numberIn(const QString& text) {
    // Blanks are skipped, but any other non-digit rejects the whole cell, so "12а" is matched as a
    // name rather than a number.
    QString digits;
    for (QChar c : text) {
        if (c.isSpace()) continue;
        if (c < u'0' || c > u'9') return std::nullopt;
        digits += c;
    }
    // A blank cell gives none. More than 15 digits also gives none, which keeps toLongLong within
    // qint64.
    if (digits.isEmpty() || digits.size() > 15) return std::nullopt;
    return digits.toLongLong();
}

// True at the key's end or before a character that is neither letter nor digit. For the text
// "иванов" (6 characters), index 6 of "иванов и.и." is a blank, so it ends a word; in "иванова
// а.а." it is "а", so it does not.
bool endsWord(const QString& key, qsizetype at) {
    return at >= key.size() || !key[at].isLetterOrNumber();
}

// The steps of a match; the first that finds any decides.
enum class Step { Equal, WordStart, Start, Holds };

bool matches(Step step, const QString& key, const QString& text) {
    switch (step) {
    case Step::Equal:
        return key == text;
    case Step::WordStart:
        return key.startsWith(text) && endsWord(key, text.size());
    case Step::Start:
        return key.startsWith(text);
    case Step::Holds:
        return key.contains(text);
    }
    return false;
}

// "А, Б, В" or "А, Б, В, Г, Д и ещё 3".
template <class T> QString named(const QList<const T*>& items, const std::function<QString(const T&)>& name) {
    // Only the first kMostNamed items are named: with 8 items, five names are joined and " и ещё
    // 3" follows.
    QStringList names;
    for (qsizetype i = 0; i < items.size() && i < kMostNamed; ++i)
        names << name(*items[i]);
    QString out = names.join(QStringLiteral(", "));
    if (items.size() > kMostNamed) out += QStringLiteral(" и ещё %1").arg(items.size() - kMostNamed);
    return out;
}

// What the text matches among the items (each known by the keys at the same place), among those the
// filter lets through.
template <class T>
Match<T> matchAmong(const std::vector<T>& items, const std::vector<QStringList>& keys, const QString& text,
                    const std::function<bool(const T&)>& among = {},
                    QString (*keyOf)(const QString&) = nullptr) {
    // Operations pass their own key function; the others use matchKey. A blank text gives an empty
    // key and an empty match: no candidates and no flags.
    const QString key = keyOf ? keyOf(text) : matchKey(text);
    Match<T> match;
    if (key.isEmpty()) return match;
    // Each step scans every item in list order. The inner break adds an item once per step,
    // however many of its keys match.
    for (Step step : {Step::Equal, Step::WordStart, Step::Start, Step::Holds}) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (among && !among(items[i])) continue;
            for (const QString& k : keys[i]) {
                if (matches(step, k, key)) {
                    match.candidates << &items[i];
                    break;
                }
            }
        }
        // A step that finds nothing hands over to the next one.
        if (match.candidates.isEmpty()) continue;
        // Substring candidates never set found or several; they only serve as suggestions, so a
        // text found only inside names stays unmatched.
        if (step == Step::Holds) break;
        if (match.candidates.size() == 1)
            match.found = match.candidates.first();
        else
            match.several = true;
        break;
    }
    return match;
}

QString workerName(const Worker& w) {
    return w.number >= 0 ? QStringLiteral("%1 (№ %2)").arg(w.name).arg(w.number) : w.name;
}

QString productName(const Product& p) {
    return p.mark;
}

QString operationName(const PriceRow& r) {
    return r.operationName();
}

// An operation's name as it is compared: brackets, commas and semicolons are word breaks, in a typed
// "Покраска (краска); Заготовки" and in the kind "Покраска (краска)" alike.
QString operationKey(const QString& text) {
    QString plain = text;
    for (QChar& c : plain)
        if (c == u';' || c == u',' || c == u'(' || c == u')') c = u' ';
    return matchKey(plain);
}

QString maybe(const QString& list) {
    return list.isEmpty() ? QString() : QStringLiteral("; может быть: ") + list;
}

} // namespace

// Lowering comes first so that the lower-case lookalike table and the ё case apply to capitals
// too. simplified trims and collapses blanks to single spaces before ". " is replaced, so "Иванов
// И.  И." becomes "иванов и.и.".
QString matchKey(const QString& text) {
    QString key = text.toLower();
    for (QChar& c : key)
        c = plainChar(c);
    key = key.simplified();
    key.replace(QStringLiteral(". "), QStringLiteral("."));
    return key;
}

QString PriceRow::outputName() const {
    return DirectoryStore::outputName(output);
}

QString PriceRow::operationName() const {
    return kind + QStringLiteral("; ") + outputName();
}

QString PriceRow::fullText() const {
    return operationText(mark, kind, output);
}

// One product per distinct product id, in price-row order, keeping the mark of its first row. Each
// worker has one key. Each price row has two: its kind alone, and its kind followed by its output
// name.
EntryReferences::EntryReferences(std::vector<Worker> workers, std::vector<PriceRow> priceRows)
    : workers_(std::move(workers))
    , priceRows_(std::move(priceRows)) {
    std::set<int> seen;
    for (const PriceRow& row : priceRows_)
        if (seen.insert(row.product).second) products_.push_back({row.product, row.mark});
    for (const Worker& w : workers_)
        workerKeys_.push_back({matchKey(w.name)});
    for (const Product& p : products_)
        productKeys_.push_back({matchKey(p.mark)});
    for (const PriceRow& row : priceRows_)
        priceRowKeys_.push_back({operationKey(row.kind), operationKey(row.kind + u' ' + row.outputName())});
}

// One query object reads both statements. It is closed before the second text is set.
EntryReferences EntryReferences::load(data::Connection& connection) {
    std::vector<Worker> workers;
    data::Query query(connection);
    query.setText(workersStatement());
    query.open();
    for (; !query.eof(); query.next()) {
        const data::Field number = query.fieldByName(QStringLiteral("num"));
        Worker w{query.fieldByName(QStringLiteral("id")).asInteger(),
                 query.fieldByName(QStringLiteral("fio")).asString().trimmed(),
                 number.isNull() ? -1 : number.asLargeInt(),
                 {}};
        // Reference texts that are not numbers convert to 0. Commas with nothing between them are
        // skipped.
        for (const QString& ref :
             query.fieldByName(QStringLiteral("refs")).asString().split(u',', Qt::SkipEmptyParts))
            w.references.push_back(ref.toLongLong());
        // His number is shown and offered only where it names him.
        if (std::find(w.references.begin(), w.references.end(), w.number) == w.references.end())
            w.number = -1;
        workers.push_back(std::move(w));
    }
    std::vector<PriceRow> rows;
    query.close();
    query.setText(priceRowsStatement());
    query.open();
    for (; !query.eof(); query.next()) {
        rows.push_back({query.fieldByName(QStringLiteral("id")).asInteger(),
                        query.fieldByName(QStringLiteral("i_id")).asInteger(),
                        query.fieldByName(QStringLiteral("marka")).asString().trimmed(),
                        query.fieldByName(QStringLiteral("vid")).asString().trimmed(),
                        query.fieldByName(QStringLiteral("naimen")).asInteger(),
                        query.fieldByName(QStringLiteral("cena")).asFloat()});
    }
    return EntryReferences(std::move(workers), std::move(rows));
}

// A number that no worker's references hold gives a problem and no match; it is never retried as a
// name.
Match<Worker> EntryReferences::worker(const QString& text) const {
    if (const std::optional<qint64> number = numberIn(text)) {
        Match<Worker> match;
        for (const Worker& w : workers_)
            if (std::find(w.references.begin(), w.references.end(), *number) != w.references.end())
                match.candidates << &w;
        match.several = match.candidates.size() > 1;
        if (match.candidates.size() == 1)
            match.found = match.candidates.first();
        else if (match.several)
            match.problem = QStringLiteral("Табельный номер %1 у нескольких рабочих: %2")
                                .arg(*number)
                                .arg(named<Worker>(match.candidates, workerName));
        else
            match.problem = QStringLiteral("Рабочего с табельным номером %1 нет").arg(*number);
        return match;
    }
    // Without a number, the name is matched. For "not found", maybe() appends the substring
    // candidates, when there are any, as suggestions.
    Match<Worker> match = matchAmong(workers_, workerKeys_, text);
    const QString list = named<Worker>(match.candidates, workerName);
    if (match.several)
        match.problem = QStringLiteral("Под «%1» подходят несколько рабочих: %2").arg(text, list);
    else if (!match.found)
        match.problem = QStringLiteral("Рабочий «%1» не найден").arg(text) + maybe(list);
    return match;
}

Match<Product> EntryReferences::product(const QString& text) const {
    Match<Product> match = matchAmong(products_, productKeys_, text);
    const QString list = named<Product>(match.candidates, productName);
    if (match.several)
        match.problem = QStringLiteral("Под «%1» подходят несколько изделий: %2").arg(text, list);
    else if (!match.found)
        match.problem = QStringLiteral("Изделие «%1» в расценках не найдено").arg(text) + maybe(list);
    return match;
}

Match<PriceRow> EntryReferences::operation(int product, const QString& text) const {
    // Only the product's own rows take part in the match and in the lists of what the product has.
    const std::function<bool(const PriceRow&)> ofProduct = [product](const PriceRow& row) {
        return row.product == product;
    };
    // "Покраска; Заготовки", "Покраска, заготовки" and "Покраска (заготовки)" all read as kind and output.
    Match<PriceRow> match = matchAmong(priceRows_, priceRowKeys_, text, ofProduct, &operationKey);
    if (match.found) return match;
    // The mark is taken from the product's rows. When the product has no rows, the mark stays
    // empty and no list of operations is added.
    QString mark;
    QList<const PriceRow*> all;
    for (const PriceRow& row : priceRows_) {
        if (!ofProduct(row)) continue;
        mark = row.mark;
        all << &row;
    }
    if (match.several) {
        match.problem = QStringLiteral("Под «%1» подходят несколько операций изделия «%2»: %3")
                            .arg(text, mark, named<PriceRow>(match.candidates, operationName));
        return match;
    }
    // Nothing matched: what the product has is what the text could be.
    if (match.candidates.isEmpty()) match.candidates = all;
    match.problem = QStringLiteral("Операции «%1» у изделия «%2» нет").arg(text, mark);
    if (!match.candidates.isEmpty())
        match.problem += QStringLiteral("; есть: ") + named<PriceRow>(match.candidates, operationName);
    return match;
}

// The left join keeps persons that have no cmn_contractor.person row. The refs subquery joins each
// person's references into one comma-separated text, which load splits again.
QString workersStatement() {
    return QStringLiteral("select p.id, p.fio, %1 as num, (select string_agg(refs.w_ref::text, ',') from %2 "
                          "where refs.w_person=p.id) as refs from accounts_dep.person p left join "
                          "cmn_contractor.person c on c.id=p.id order by p.fio")
        .arg(data::sql::workerNumber(QStringLiteral("c.s_code")), workerReferences(QStringLiteral("refs")));
}

// The comma joins keep only operations with at least one norm. Grouping by operation gives one row
// per operation, priced at its lowest norm, in the mark, kind and output order the constructor
// expects.
QString priceRowsStatement() {
    return QStringLiteral(
        "select oper.id, oper.i_id, izdel.marka, vid_oper.vid, oper.naimen, min(norm.price)::numeric as cena "
        "from accounts_dep.norm, accounts_dep.oper, accounts_dep.izdel, accounts_dep.vid_oper "
        "where oper.i_id=izdel.id and norm.o_id=oper.id and oper.vid=vid_oper.id "
        "group by oper.id, oper.i_id, izdel.marka, vid_oper.vid, oper.naimen "
        "order by izdel.marka, vid_oper.vid, oper.naimen");
}

} // namespace domain
