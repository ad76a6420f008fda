set(FOLDER_SOURCES tst_startup.cpp)
