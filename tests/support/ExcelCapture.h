// Exports in tests: workbooks are saved into a private folder and the desktop opener records the
// saved files instead of starting a spreadsheet application. Restores everything when destroyed.
#pragma once

#include <QStringList>
#include <QTemporaryDir>

namespace testing {

class ExcelCapture {
public:
    ExcelCapture();
    ~ExcelCapture();
    ExcelCapture(const ExcelCapture&) = delete;
    ExcelCapture& operator=(const ExcelCapture&) = delete;

    QString folder() const { return folder_.path(); }
    QStringList opened; // saved workbooks handed to the desktop, in order

private:
    QTemporaryDir folder_;
};

} // namespace testing
