/*
 * Holds a read statement's whole result in memory and serves it through a filtered index. rows_
 * keeps every fetched row, visible_ maps each shown position to a row in rows_, and current_ is a
 * position in visible_. open replaces names, rows and index together, and only after the fetch
 * succeeds; it then emits reset and currentChanged. close sets aside a bounded copy in lastRead_,
 * which keepLastRead restores when a later read of an equal statement fails. Navigation, locate
 * and Field reads all go through visible_, so every filter change rebuilds it before positions are
 * used.
 */
#include "data/Dataset.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/RowFetch.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace data {

// ---- Field ----

QVariant Field::value() const {
    // Reads the dataset's current row at the moment of the call, so a Field kept across navigation
    // follows the cursor; with no current row or a bad column it gets a null QVariant.
    return dataset_->currentValue(column_);
}
bool Field::isNull() const {
    return value().isNull();
}
QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull()) return QString();
    // Doubles use general format with 15 significant digits, so 2.5 reads "2.5" and 1e20 reads
    // "1e+20"; dates are written day first.
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time whose time is exactly midnight reads as a bare date, so a value stored with
        // a zero time looks like a plain date.
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    default:
        return v.toString();
    }
}
int Field::asInteger() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok) return i;
    return static_cast<int>(v.toDouble());
}
qint64 Field::asLargeInt() const {
    const QVariant v = value();
    return v.isNull() ? 0 : v.toLongLong();
}
double Field::asFloat() const {
    const QVariant v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}
QDate Field::asDate() const {
    const QVariant v = value();
    // Date-times are cut to their date; anything else goes through toDate, which gives an invalid
    // QDate for null or non-date values.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

// ---- Dataset ----

Dataset::Dataset(Connection& connection, QObject* parent)
    : QObject(parent)
    , connection_(connection) {}

void Dataset::open() {
    // The result is gathered into locals, so a failed read leaves names_, rows_ and the position
    // as they were.
    QStringList names;
    QVector<QVector<QVariant>> rows;
    try {
        QSqlQuery q = statement().read(connection_);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        rows = fetchRows(q, statement().text());
    } catch (const DbError&) {
        keepLastRead();
        throw;
    }
    names_ = std::move(names);
    lowerNames_.clear();
    for (const QString& name : names_)
        lowerNames_ << name.toLower();
    rows_ = std::move(rows);
    // A successful read drops the copy kept by close, since that copy is used only after a failed
    // read.
    lastRead_.reset();
    readAt_ = QDateTime::currentDateTime();
    active_ = true;
    // The filter is applied to the fresh rows before the cursor goes to the first visible one;
    // with nothing visible current_ is -1 and eof is set.
    rebuildVisible();
    current_ = visible_.isEmpty() ? -1 : 0;
    eof_ = visible_.isEmpty();
    Q_EMIT reset();
    Q_EMIT currentChanged(current_);
    // Clearing the stale mark comes last and emits staleChanged only when the mark was set.
    setStale(false);
}

void Dataset::keepLastRead() {
    // Restores only when the dataset is closed and the copy was taken with a statement that
    // compares equal, so rows read with other parameters are never shown again; an open dataset
    // keeps its rows.
    if (!active_ && lastRead_ && lastRead_->statement == statement()) {
        names_ = std::move(lastRead_->names);
        lowerNames_.clear();
        for (const QString& name : names_)
            lowerNames_ << name.toLower();
        rows_ = std::move(lastRead_->rows);
        readAt_ = lastRead_->readAt;
        const int recNo = lastRead_->recNo;
        lastRead_.reset();
        active_ = true;
        rebuildVisible();
        // The saved 1-based recNo becomes a position and is clamped: recNo 8 over 5 visible rows
        // lands on position 4, and recNo 0 lands on 0.
        current_ = visible_.isEmpty() ? -1 : std::clamp(recNo - 1, 0, int(visible_.size()) - 1);
        eof_ = visible_.isEmpty();
        Q_EMIT reset();
        Q_EMIT currentChanged(current_);
    }
    // With nothing open after the restore attempt, readAt becomes invalid, which is how it reports
    // that nothing is shown.
    if (!active_) readAt_ = QDateTime();
    stale_ = true;
    Q_EMIT staleChanged(true); // also when it was so before: what is shown may have changed
}

void openAll(std::initializer_list<Dataset*> datasets) {
    std::optional<DbError> failed;
    // After the first DbError, every later dataset is only given keepLastRead; the error is copied
    // and rethrown after the loop, once every dataset has been handled.
    for (Dataset* dataset : datasets) {
        if (failed) {
            dataset->keepLastRead();
            continue;
        }
        try {
            dataset->open();
        } catch (const DbError& e) {
            failed = e;
        }
    }
    if (failed) throw *failed;
}

void Dataset::setStale(bool stale) {
    if (stale_ == stale) return;
    stale_ = stale;
    Q_EMIT staleChanged(stale_);
}

void Dataset::close() {
    if (!active()) return;
    // A window's figures are kept for a read that may fail; a large result (a long report) is let go.
    constexpr qsizetype kMostKeptRows = 20000;
    // The rows are moved into the copy, and recNo() is read before current_ is reset below; a
    // result over the limit leaves no copy, so a failed reopen then shows nothing.
    if (rows_.size() <= kMostKeptRows)
        lastRead_ = LastRead{statement(), names_, std::move(rows_), recNo(), readAt_};
    else
        lastRead_.reset();
    rows_.clear();
    visible_.clear();
    current_ = -1;
    eof_ = true;
    active_ = false;
    Q_EMIT reset();
    Q_EMIT currentChanged(current_);
}

void Dataset::refresh() {
    // The 1-based position is taken before close resets it and is clamped to the new count
    // afterwards: row 12 of a result that shrank to 9 rows goes to row 9.
    const int at = recNo();
    close();
    open();
    if (at > 0 && recordCount() > 0) setRecNo(std::min(at, recordCount()));
}

void Dataset::moveTo(int row) {
    // Positions are clamped into the visible range, or set to -1 when nothing is visible;
    // currentChanged fires only on a real move, which is why appendRow and removeCurrentRow set
    // current_ to -2 first.
    if (visible_.isEmpty())
        row = -1;
    else
        row = std::clamp(row, 0, int(visible_.size()) - 1);
    const bool moved = row != current_;
    current_ = row;
    if (moved) Q_EMIT currentChanged(current_);
}

void Dataset::setRecNo(int recNo) {
    moveTo(recNo - 1);
    eof_ = visible_.isEmpty();
}

void Dataset::first() {
    moveTo(0);
    eof_ = visible_.isEmpty();
}

void Dataset::last() {
    moveTo(visible_.size() - 1);
    // last sets eof even when rows are visible, as next does when it cannot advance.
    eof_ = true;
}

void Dataset::next() {
    // next moves only when a later visible row exists; otherwise it stays put and sets eof, so eof
    // turns true on the call after the last row was reached.
    const bool more = current_ + 1 < visible_.size();
    if (more) moveTo(current_ + 1);
    eof_ = !more;
}

void Dataset::prior() {
    // prior never moves below position 0 and always clears eof.
    if (current_ > 0) moveTo(current_ - 1);
    eof_ = false;
}

int Dataset::fieldIndex(const QString& name) const {
    // Both sides are lowered, so "Sum" and "SUM" find the same column; with duplicate names the
    // first one wins.
    return lowerNames_.indexOf(name.toLower());
}

Field Dataset::fieldByName(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Поле '%1' не найдено").arg(name));
    return Field(this, i);
}

bool Dataset::locate(const QString& column, const QVariant& value) {
    const int c = fieldIndex(column);
    if (c < 0) throw DbError(QStringLiteral("Поле '%1' не найдено").arg(column));
    bool numeric = false;
    const double wanted = value.toDouble(&numeric);
    for (int r = 0; r < visible_.size(); ++r) {
        const QVariant& v = rows_[visible_[r]][c];
        // The search covers only visible rows, from the first, and skips null cells.
        if (v.isNull()) continue;
        bool ok = false;
        const double have = v.toDouble(&ok);
        // When both the sought value and the cell convert to numbers, they are compared as
        // doubles, so 5 matches a cell holding "5.0"; otherwise their texts are compared.
        const bool equal = (numeric && ok) ? have == wanted : v.toString() == value.toString();
        if (equal) {
            moveTo(r);
            eof_ = false;
            return true;
        }
    }
    return false;
}

QVariant Dataset::value(int row, int column) const {
    // Rows are visible positions mapped through visible_ to rows_; any out-of-range position or
    // column, including current_ -1, gives a null QVariant.
    if (row < 0 || row >= visible_.size() || column < 0 || column >= names_.size()) return {};
    return rows_[visible_[row]][column];
}

QVariant Dataset::currentValue(int column) const {
    return value(current_, column);
}

void Dataset::setFilter(const QString& expression) {
    filterText_ = expression;
    // The parsed filter is replaced even while filtering is off; the rows are filtered again at
    // once only when it is on.
    filter_ = Filter(expression);
    if (filtered_) showFilteredRows();
}

void Dataset::setFiltered(bool on) {
    if (filtered_ == on) return;
    filtered_ = on;
    showFilteredRows();
}

// The rows the filter lets through are shown, from the first.
void Dataset::showFilteredRows() {
    // A closed dataset has no rows to filter; the next open applies the filter through
    // rebuildVisible.
    if (!active()) return;
    rebuildVisible();
    current_ = visible_.isEmpty() ? -1 : 0;
    eof_ = visible_.isEmpty();
    Q_EMIT reset();
    Q_EMIT currentChanged(current_);
}

void Dataset::rebuildVisible() {
    visible_.clear();
    visible_.reserve(rows_.size());
    // An empty filter lets every row through. The name the filter asks for is looked up as given
    // in lowerNames_, and a name not found there yields a null value.
    const bool apply = filtered_ && !filter_.isEmpty();
    for (int r = 0; r < rows_.size(); ++r) {
        if (apply) {
            const auto& row = rows_[r];
            const bool keep = filter_.matches([&](const QString& column) {
                const int c = lowerNames_.indexOf(column);
                return c < 0 ? QVariant() : row[c];
            });
            if (!keep) continue;
        }
        visible_.push_back(r);
    }
}

void Dataset::appendRow(QVector<QVariant> row) {
    rows_.push_back(std::move(row));
    rebuildVisible();
    // The new row may be hidden by the filter; indexOf then gives -1 and the cursor goes to
    // position 0.
    const int at = visible_.indexOf(rows_.size() - 1);
    Q_EMIT reset();
    current_ = -2; // the grids are told the row again, wherever it stands now
    moveTo(at >= 0 ? at : 0);
    eof_ = false;
}

void Dataset::replaceCurrentRow(QVector<QVariant> row) {
    // The row at the current position is overwritten in place; visible_ is not rebuilt, so the row
    // keeps its position until the next filter change or read.
    rows_[visible_[current_]] = std::move(row);
    Q_EMIT rowChanged(current_);
    eof_ = false;
}

void Dataset::removeCurrentRow() {
    const int at = current_;
    // Removing shifts later indices in rows_, so visible_ is rebuilt before the cursor is placed;
    // it stays at the same position or the new last one, so removing position 4 of 5 leaves it on
    // position 3.
    rows_.removeAt(visible_[current_]);
    rebuildVisible();
    Q_EMIT reset();
    current_ = -2;
    moveTo(std::min(at, int(visible_.size()) - 1));
}

// ---- Table, Command ----

Table::Table(Connection& connection, const QString& tableName, QObject* parent)
    : Dataset(connection, parent)
    , table_(tableName) {
    // The text is recomposed whenever the name or order changes, so statement() matches the
    // current settings.
    compose();
}

void Table::setTableName(const QString& name) {
    table_ = name;
    compose();
}

void Table::setOrder(const QString& columns) {
    order_ = columns;
    compose();
}

void Table::compose() {
    // The name and order go into the text as they are: table T with order "a, b" gives "select *
    // from T order by a, b".
    QString text = QStringLiteral("select * from ") + table_;
    if (!order_.isEmpty()) text += QStringLiteral(" order by ") + order_;
    statement_.setText(text);
}

int Command::execute() {
    // QSqlQuery reports -1 rows affected when the count cannot be determined.
    QSqlQuery q = statement_.run(connection_);
    return q.numRowsAffected();
}

} // namespace data
