set(FOLDER_SOURCES tst_excel.cpp)
