#include "domain/EntryMoney.h"

#include "data/Sql.h"

#include <cmath>

namespace domain {

double savedPrice(double unitPrice) {
    return data::sql::price(unitPrice).toDouble();
}

double journalSum(qint64 quantity, qint64 rejects, double unitPrice) {
    // The saved price has at most four decimals: in ten-thousandths of a rouble it is a whole number, and
    // so is the product, exactly, while it fits.
    const qint64 tenThousandths = std::llround(savedPrice(unitPrice) * 10000.0);
    const qint64 good = quantity - rejects;
    qint64 product = 0;
    if (__builtin_mul_overflow(good, tenThousandths, &product))
        return std::round(double(good) * double(tenThousandths) / 100.0) / 100.0;
    const qint64 kopecks = (product >= 0 ? product + 50 : product - 50) / 100;
    return double(kopecks) / 100.0;
}

} // namespace domain
