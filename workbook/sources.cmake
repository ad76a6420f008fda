set(FOLDER_SOURCES Excel.cpp ExcelFile.cpp ExcelValue.cpp ExcelWorkbook.cpp)
