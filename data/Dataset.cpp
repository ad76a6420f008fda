#include "data/Dataset.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace data {

// ---- Field ----

QVariant Field::value() const {
    return dataset_->fieldValue(column_);
}
bool Field::isNull() const {
    return value().isNull();
}
QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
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
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}
void Field::setValue(const QVariant& value) {
    dataset_->setFieldValue(column_, value);
}
const QString& Field::name() const {
    return dataset_->names_.at(column_);
}

// ---- Dataset ----

Dataset::Dataset(Connection& connection, QObject* parent)
    : QObject(parent)
    , connection_(connection) {}

// A read that finds the connection lost opens it again and reads once more; inside a transaction the
// failure stands, since the transaction went with the connection.
QSqlQuery Dataset::read() {
    try {
        return execute();
    } catch (const DbError& e) {
        if (!e.connectionLost() || connection_.inTransaction()) throw;
    }
    return execute();
}

void Dataset::open() {
    if (active()) close();
    QSqlQuery q = read();
    const QSqlRecord record = q.record();
    names_.clear();
    lowerNames_.clear();
    for (int i = 0; i < record.count(); ++i) {
        names_ << record.fieldName(i);
        lowerNames_ << record.fieldName(i).toLower();
    }
    rows_.clear();
    const int columns = names_.size();
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = q.value(i);
        rows_.push_back(std::move(row));
    }
    if (q.lastError().isValid()) throw DbError(serverMessage(q.lastError()), selectText());
    state_ = State::Browse;
    rebuildVisible();
    current_ = visible_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.isEmpty();
    Q_EMIT reset();
    Q_EMIT currentChanged(current_);
    Q_EMIT stateChanged();
}

void Dataset::close() {
    if (!active()) return;
    rows_.clear();
    visible_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    state_ = State::Inactive;
    Q_EMIT reset();
    Q_EMIT currentChanged(current_);
    Q_EMIT stateChanged();
}

void Dataset::refresh() {
    const int at = recNo();
    close();
    open();
    if (at > 0 && recordCount() > 0) setRecNo(std::min(at, recordCount()));
}

void Dataset::moveTo(int row) {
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
    bof_ = visible_.isEmpty();
}

void Dataset::first() {
    moveTo(0);
    bof_ = true;
    eof_ = visible_.isEmpty();
}

void Dataset::last() {
    moveTo(visible_.size() - 1);
    eof_ = true;
    bof_ = visible_.isEmpty();
}

void Dataset::next() {
    if (current_ + 1 < visible_.size()) {
        moveTo(current_ + 1);
        eof_ = false;
    } else {
        eof_ = true;
    }
    bof_ = false;
}

void Dataset::prior() {
    if (current_ > 0) {
        moveTo(current_ - 1);
        bof_ = false;
    } else {
        bof_ = true;
    }
    eof_ = false;
}

int Dataset::fieldIndex(const QString& name) const {
    return lowerNames_.indexOf(name.toLower());
}

Field Dataset::fieldByName(const QString& name) {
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
        if (v.isNull()) continue;
        bool ok = false;
        const double have = v.toDouble(&ok);
        const bool equal = (numeric && ok) ? have == wanted : v.toString() == value.toString();
        if (equal) {
            moveTo(r);
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

QVariant Dataset::value(int row, int column) const {
    if (row < 0 || row >= visible_.size() || column < 0 || column >= names_.size()) return {};
    return rows_[visible_[row]][column];
}

QVariant Dataset::currentValue(int column) const {
    return value(current_, column);
}

QVariant Dataset::fieldValue(int column) const {
    if (state_ == State::Insert || state_ == State::Edit) return buffer_.value(column);
    return currentValue(column);
}

void Dataset::setFieldValue(int column, const QVariant& value) {
    if (state_ != State::Insert && state_ != State::Edit)
        throw DbError(QStringLiteral("Набор данных не в режиме вставки или изменения"));
    buffer_[column] = value;
    assigned_[column] = true;
}

void Dataset::setFilter(const QString& expression) {
    filterText_ = expression;
    filter_ = Filter(expression);
    if (filtered_ && active()) {
        rebuildVisible();
        current_ = visible_.isEmpty() ? -1 : 0;
        eof_ = visible_.isEmpty();
        bof_ = true;
        Q_EMIT reset();
        Q_EMIT currentChanged(current_);
    }
}

void Dataset::setFiltered(bool on) {
    if (filtered_ == on) return;
    filtered_ = on;
    if (active()) {
        rebuildVisible();
        current_ = visible_.isEmpty() ? -1 : 0;
        eof_ = visible_.isEmpty();
        bof_ = true;
        Q_EMIT reset();
        Q_EMIT currentChanged(current_);
    }
}

void Dataset::rebuildVisible() {
    visible_.clear();
    visible_.reserve(rows_.size());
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

QString Dataset::updateTable() const {
    if (!updateTable_.isEmpty()) return updateTable_;
    static const QRegularExpression single(
        QStringLiteral("\\bfrom\\s+([A-Za-z_][\\w.]*)(?:\\s+(?!where\\b|order\\b|group\\b)(?:as\\s+)?[A-Za-z_"
                       "]\\w*)?\\s*(?:where\\b|order\\b|$|;)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = single.match(selectText().simplified());
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {
QString quotedName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

QString Dataset::whereOfRow(const QVector<QVariant>& row, QVector<QVariant>& binds) const {
    const int id = fieldIndex(QStringLiteral("id"));
    if (id >= 0 && !row[id].isNull()) {
        binds << row[id];
        return QStringLiteral("id = ?");
    }
    QStringList conditions;
    for (int c = 0; c < names_.size(); ++c) {
        if (row[c].isNull()) {
            conditions << quotedName(names_[c]) + QLatin1String(" is null");
        } else {
            conditions << quotedName(names_[c]) + QLatin1String(" = ?");
            binds << row[c];
        }
    }
    return conditions.join(QLatin1String(" and "));
}

void Dataset::insert() {
    if (!active()) throw DbError(QStringLiteral("Набор данных закрыт"));
    buffer_ = QVector<QVariant>(names_.size());
    assigned_ = QVector<bool>(names_.size(), false);
    state_ = State::Insert;
    Q_EMIT stateChanged();
}

void Dataset::edit() {
    if (!active()) throw DbError(QStringLiteral("Набор данных закрыт"));
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (current_ < 0) {
        // Editing an empty dataset starts a new row, as the data components do.
        insert();
        return;
    }
    buffer_ = rows_[visible_[current_]];
    assigned_ = QVector<bool>(names_.size(), false);
    state_ = State::Edit;
    Q_EMIT stateChanged();
}

void Dataset::cancel() {
    if (state_ != State::Insert && state_ != State::Edit) return;
    state_ = State::Browse;
    Q_EMIT stateChanged();
}

void Dataset::post() {
    if (state_ != State::Insert && state_ != State::Edit) return;
    const QString table = updateTable();
    if (table.isEmpty()) throw DbError(QStringLiteral("Набор данных нельзя изменить: в нём не одна таблица"));

    QStringList columns;
    QVector<QVariant> binds;
    for (int c = 0; c < names_.size(); ++c) {
        if (!assigned_[c]) continue;
        columns << quotedName(names_[c]);
        binds << buffer_[c];
    }
    QString text;
    if (state_ == State::Insert) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        text = columns.isEmpty()
                   ? QStringLiteral("insert into %1 default values returning *").arg(table)
                   : QStringLiteral("insert into %1 (%2) values (%3) returning *")
                         .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    } else {
        if (columns.isEmpty()) {
            state_ = State::Browse;
            Q_EMIT stateChanged();
            return;
        }
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QLatin1String(" = ?");
        const QString where = whereOfRow(rows_[visible_[current_]], binds);
        text = QStringLiteral("update %1 set %2 where %3 returning *")
                   .arg(table, sets.join(QLatin1String(", ")), where);
    }

    QSqlQuery q = connection_.exec(text, binds);

    // The row as the database stored it (defaults and keys filled in).
    QVector<QVariant> stored = buffer_;
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            const int c = fieldIndex(rec.fieldName(i));
            if (c >= 0) stored[c] = q.value(i);
        }
    }
    if (state_ == State::Insert) {
        rows_.push_back(stored);
        rebuildVisible();
        const int at = visible_.indexOf(rows_.size() - 1);
        state_ = State::Browse;
        Q_EMIT reset();
        current_ = -2;
        moveTo(at >= 0 ? at : 0);
    } else {
        rows_[visible_[current_]] = stored;
        state_ = State::Browse;
        Q_EMIT rowChanged(current_);
    }
    eof_ = bof_ = false;
    Q_EMIT stateChanged();
}

void Dataset::remove() {
    if (current_ < 0) return;
    const QString table = updateTable();
    if (table.isEmpty()) throw DbError(QStringLiteral("Набор данных нельзя изменить: в нём не одна таблица"));
    QVector<QVariant> binds;
    const QString text =
        QStringLiteral("delete from %1 where %2").arg(table, whereOfRow(rows_[visible_[current_]], binds));
    connection_.exec(text, binds);
    const int at = current_;
    rows_.removeAt(visible_[current_]);
    rebuildVisible();
    Q_EMIT reset();
    current_ = -2;
    moveTo(std::min(at, int(visible_.size()) - 1));
}

// ---- Query, Table, Command ----

QSqlQuery Query::execute() {
    return statement_.run(connection());
}

QString Table::selectText() const {
    QString text = QStringLiteral("select * from ") + table_;
    if (!order_.isEmpty()) text += QStringLiteral(" order by ") + order_;
    return text;
}

QSqlQuery Table::execute() {
    Statement s;
    s.setText(selectText());
    return s.run(connection());
}

int Command::execute() {
    QSqlQuery q = statement_.run(connection_);
    return q.numRowsAffected();
}

} // namespace data
