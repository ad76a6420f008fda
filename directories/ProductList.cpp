#include "directories/ProductList.h"

#include "domain/DirectoryStore.h"
#include "ui/Clock.h"
#include "ui/Messages.h"

namespace directories {

ProductList::ProductList(domain::DirectoryStore& directories, QWidget* parent)
    : ListWindow(directories.productList(), parent)
    , directories_(directories)
    , editor_(directories) {
    setObjectName(QStringLiteral("productList"));
    setWindowTitle(QStringLiteral("Изделия (3)"));
    grid->bind(list(), {{QStringLiteral("marka"), QStringLiteral("Марка изделия"), 315},
                        {QStringLiteral("nom"), QStringLiteral("Номенклатурная группа"), 162},
                        {QStringLiteral("massa"), QStringLiteral("Коробки"), 67}});
    placeSearchUnderGrid();
    setSearch(QStringLiteral("marka"), Match::Prefix);
    setPickFields(QStringLiteral("marka"), QStringLiteral("id"), true);
    grid->setMinimumSize(grid->contentWidth(), 480);
    setFixedSize(sizeHint());
}

void ProductList::add() {
    const int at = list().recNo();
    if (editor_.add()) reopenAt(0);
    backTo(at);
}

void ProductList::change() {
    const int at = list().recNo();
    const Product product{list().fieldByName(QStringLiteral("id")).asInteger(),
                          list().fieldByName(QStringLiteral("marka")).asString().trimmed(),
                          list().fieldByName(QStringLiteral("massa")).asString().trimmed(),
                          list().fieldByName(QStringLiteral("id_class_item")).asInteger()};
    if (editor_.change(product)) reopenAt(0);
    backTo(at);
}

// The product's prices are deleted when the operator agrees; then the product, with its journal
// entries when it has recent ones and the operator agrees to lose them.
void ProductList::remove() {
    const int id = list().fieldByName(QStringLiteral("id")).asInteger();
    const qint64 entries =
        directories_.productEntries(id, domain::DirectoryStore::recentEntriesSince(ui::Clock::today()));
    const qint64 prices = directories_.productPriceRows(id);

    // The prices answer stands by itself: the product questions follow whatever it was.
    if (prices > 0 && ui::question(QStringLiteral("По изделию есть расценки они будут удалены!!!")))
        directories_.deleteProductPriceRows(id);
    if (entries > 0) {
        if (ui::question(QStringLiteral("По изделию есть операции в текущем, предыдущем месяцах и ранее, они "
                                        "будут удалены. Удалить изделие? ")))
            directories_.deleteProductWithEntries(id);
    } else if (ui::question(QStringLiteral("Удалить изделие? "))) {
        directories_.deleteProduct(id);
    }
    reopenAt(0);
}

// The price editor's pick: "Выбрать" no longer the default, the search box hidden, the list closed.
void ProductList::afterPick() {
    endPicker();
    ListWindow::afterPick();
}

} // namespace directories
