// The printed pay statement: one worker's month on a page of its own (more when his lines need them,
// each after the first headed by his name and the month), laid out through the report engine, saved
// as PDF and written to a workbook.
#pragma once

#include "domain/PayStatementStore.h"
#include "engine/Document.h"
#include "engine/Layout.h"
#include "engine/Rows.h"

#include <QPageLayout>
#include <QString>
#include <vector>

namespace reports {

// "Расчётный листок — Март 2021", or with the worker's name when there is one statement.
QString statementsTitle(const domain::Month& month, const std::vector<domain::PayStatement>& statements);

// The layout of one statement on the page, as wide as the page's printable width: its header, totals
// and day hours are in the layout itself; its journal and extra-work lines are the rows statementLines
// gives. The line columns stand a gap apart: the number columns as wide as their widest value, the
// texts (product, operation, kind of output) sharing the rest and wrapped onto further lines where
// they do not fit. Sums of money are shown with digit groups.
report::Layout statementLayout(const domain::PayStatement& statement, const QPageLayout& page);
report::TableRows statementLines(const domain::PayStatement& statement);

// Every statement laid out on the page, each starting a page of its own and numbering its own pages.
report::Document layOutStatements(const std::vector<domain::PayStatement>& statements,
                                  const QPageLayout& page, const QString& title);
// The page statements are designed for: A4 portrait.
QPageLayout statementPage();

// A unit price with two to four decimals: "12.50", "0.3333".
QString priceText(double price);

// Writes the statements into a new workbook named after the title, one block per worker on one
// sheet holding all the printed statement holds, and shows it; false when the spreadsheet
// application cannot be reached.
bool exportStatements(const std::vector<domain::PayStatement>& statements, const QString& title);

} // namespace reports
