#include "reports/SummaryReportsWindow.h"

#include "data/DatasetModel.h"
#include "journal/JournalWindow.h"
#include "reports/ProductsDetailLayout.h"
#include "reports/ProductsReportLayout.h"
#include "reports/WorkersDetailLayout.h"
#include "reports/WorkersReportLayout.h"
#include "reports/workbook/Excel.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Clock.h"
#include "ui/EnterKeys.h"

#include <QFont>
#include <QGridLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace reports {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
    , buttons_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        buttons_->addButton(button, int(buttons_->buttons().size()));
        layout->addWidget(button);
    }
}

int RadioGroup::itemIndex() const {
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index)) button->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

QString kindFilter(int itemIndex) {
    switch (itemIndex) {
    case 1:
        return QStringLiteral("naimen=0");
    case 2:
        return QStringLiteral("naimen=1");
    default:
        return QString();
    }
}

QString exportedOperation(const QString& kind, int color) {
    if (color <= 0) return kind;
    if (color == 1) return kind + QStringLiteral(" (грунт)");
    return kind + QStringLiteral(" (цвет: %1)").arg(color);
}

} // namespace reports

namespace {

QString shortDate(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

// The period as a file name shows it: "01.11.2026–01.12.2026".
QString periodName(const QDate& from, const QDate& to) {
    return shortDate(from) + QStringLiteral("–") + shortDate(to);
}

QString exportCaption(int written, int rows) {
    return QStringLiteral("Excel (%1 из %2)").arg(written).arg(rows);
}

} // namespace

SummaryReportsWindow::SummaryReportsWindow(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , RadioGroup1(new reports::RadioGroup(
          QStringLiteral("Вид продукции"),
          {QStringLiteral("Все"), QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")}, this))
    , GroupBox1(new QGroupBox(QStringLiteral("Период отбора"), this))
    , Label1(new QLabel(QStringLiteral("с"), GroupBox1))
    , DTPicker1(new QDateEdit(GroupBox1))
    , Label2(new QLabel(QStringLiteral("по"), GroupBox1))
    , DTPicker2(new QDateEdit(GroupBox1))
    , Button4(new QPushButton(QStringLiteral("Отчет по рабочим"), this))
    , Button2(new QPushButton(QStringLiteral("Отчет по продукции"), this))
    , Button1(new QPushButton(QStringLiteral("Детальный отчет по рабочим"), this))
    , Button3(new QPushButton(QStringLiteral("Детальный отчет по продукции"), this))
    , Button6(new QPushButton(exportCaption(0, 0), this))
    , Button5(new QPushButton(QStringLiteral("Выход"), this))
    , XLS_Rep(forms.module.connection)
    , forms_(forms) {
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("Отчеты (8)"));
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    DTPicker2->setObjectName(QStringLiteral("DTPicker2"));
    Button4->setObjectName(QStringLiteral("Button4"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button6->setObjectName(QStringLiteral("Button6"));
    Button5->setObjectName(QStringLiteral("Button5"));

    // Bold frame captions over normal contents.
    for (QGroupBox* box : {static_cast<QGroupBox*>(RadioGroup1), GroupBox1}) {
        QFont caption = box->font();
        caption.setBold(true);
        box->setFont(caption);
        QFont contents = caption;
        contents.setBold(false);
        for (QWidget* child : box->findChildren<QWidget*>())
            child->setFont(contents);
    }
    RadioGroup1->setItemIndex(0);
    for (QDateEdit* picker : {DTPicker1, DTPicker2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    auto* period = new QGridLayout(GroupBox1);
    period->addWidget(Label1, 0, 0);
    period->addWidget(DTPicker1, 0, 1);
    period->addWidget(Label2, 1, 0);
    period->addWidget(DTPicker2, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(GroupBox1);
    for (QPushButton* button : {Button4, Button2, Button1, Button3, Button6, Button5})
        layout->addWidget(button);
    // Enter presses the focused report button; the focus starts on the first report the profile allows.
    ui::handleEnter(this, {nullptr, [this]() -> QWidget* {
                               for (QPushButton* report : {Button4, Button2, Button1, Button3})
                                   if (report->isEnabled()) return report;
                               return Button5;
                           }});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(180);

    XLS_Rep.add("select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,");
    XLS_Rep.add("izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass ");
    XLS_Rep.add("from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where "
                "izdel.id=smena.i_id and vid_oper.id=oper.vid");
    XLS_Rep.add("and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 ");
    XLS_Rep.add("group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom");

    connect(Button4, &QPushButton::clicked, this, &SummaryReportsWindow::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &SummaryReportsWindow::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &SummaryReportsWindow::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &SummaryReportsWindow::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &SummaryReportsWindow::Button6Click);
    connect(Button5, &QPushButton::clicked, this, &SummaryReportsWindow::Button5Click);
}

void SummaryReportsWindow::openFromMenu() {
    const QDate today = ui::Clock::today();
    const QDate thisMonth(today.year(), today.month(), 1);
    DTPicker1->setDate(thisMonth.addMonths(-1));
    DTPicker2->setDate(thisMonth);
    JournalWindow& journal = *forms_.journal;
    adjustSize();
    move(journal.geometry().center() - rect().center());
    journal.openChild(this);
}

void SummaryReportsWindow::selectRows(data::Query& query) {
    query.close();
    reports::setPeriod(query, DTPicker1->date(), DTPicker2->date());
    const QString filter = reports::kindFilter(RadioGroup1->itemIndex());
    if (!filter.isEmpty()) query.setFilter(filter);
    query.setFiltered(!filter.isEmpty());
    query.open();
}

void SummaryReportsWindow::printReport(PeriodLayout& layout, const QString& reportName) {
    data::Query& query = layout.query();
    selectRows(query);
    const auto closeQuery = qScopeGuard([&query] { query.close(); });
    const QDate from = DTPicker1->date(), to = DTPicker2->date();
    layout.setTitle(QStringLiteral("   ") + reportName + QStringLiteral(" за период с ") + shortDate(from) +
                    QStringLiteral(" по ") + shortDate(to));
    layout.QuickRep1.setFileName(reportName + QLatin1Char(' ') + periodName(from, to));
    layout.QuickRep1.preview();
}

void SummaryReportsWindow::Button4Click() {
    printReport(*forms_.workersReport, QStringLiteral("Отчет по рабочим"));
}

void SummaryReportsWindow::Button2Click() {
    printReport(*forms_.productsReport, QStringLiteral("Отчет по продукции"));
}

void SummaryReportsWindow::Button1Click() {
    printReport(*forms_.workersDetail, QStringLiteral("Детальный отчет по рабочим"));
}

void SummaryReportsWindow::Button3Click() {
    printReport(*forms_.productsDetail, QStringLiteral("Детальный отчет по продукции"));
}

// The product summary goes into a new workbook, row by row, the button counting the rows written.
void SummaryReportsWindow::Button6Click() {
    selectRows(XLS_Rep);
    const auto closeQuery = qScopeGuard([this] { XLS_Rep.close(); });
    if (ExcelOpen(QString()) == -1) return;
    ExcelNameWorkbook(QStringLiteral("Сводная по продукции ") +
                      periodName(DTPicker1->date(), DTPicker2->date()));
    const int rows = XLS_Rep.recordCount();
    Button6->setText(exportCaption(0, rows));
    const QStringList titles{QStringLiteral("Наименование"), QStringLiteral("Операция"),
                             QStringLiteral("Вид продукции"), QStringLiteral("Коробки"),
                             QStringLiteral("Кол-во")};
    for (int column = 1; column <= titles.size(); ++column)
        ExcelWriteCell(1, column, 1, titles[column - 1], false, false, false);
    int row = 2;
    for (XLS_Rep.first(); !XLS_Rep.eof(); XLS_Rep.next(), ++row) {
        const auto field = [this](const char* name) { return XLS_Rep.fieldByName(QLatin1String(name)); };
        const QStringList cells{
            field("nom").asString(),
            reports::exportedOperation(field("vid").asString(), field("color").asInteger()),
            field("naimen").asInteger() == 0 ? QStringLiteral("Готовая продукция")
                                             : QStringLiteral("Заготовки"),
            data::plainNumber(field("mass").asFloat()),
            QString::number(field("kolvo").asInteger()),
        };
        for (int column = 1; column <= cells.size(); ++column)
            ExcelWriteCell(1, column, row, cells[column - 1], false, false, false);
        Button6->setText(exportCaption(row - 1, rows));
    }
    ExcelSetVisible(true);
}

void SummaryReportsWindow::Button5Click() {
    reject();
}
