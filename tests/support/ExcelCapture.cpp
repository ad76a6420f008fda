#include "tests/support/ExcelCapture.h"

#include "reports/Excel.h"

namespace testing {

ExcelCapture::ExcelCapture() {
    setExcelFolder(folder_.path());
    setExcelOpener([this](const QString& path) {
        opened << path;
        return true;
    });
    excelSharedHandle().reset();
}

ExcelCapture::~ExcelCapture() {
    excelSharedHandle().reset();
    setExcelOpener({});
    setExcelFolder({});
}

} // namespace testing
