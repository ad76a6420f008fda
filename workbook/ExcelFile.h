// Saving a workbook of the in-process spreadsheet application as an .xlsx file.
#pragma once

#include <QString>

namespace excel {

class Workbook;

// Writes the workbook into the file at path, using tempFolder for the writer's scratch files.
// False when the file could not be written.
bool saveWorkbook(const Workbook& book, const QString& path, const QString& tempFolder);

} // namespace excel
