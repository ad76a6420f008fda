set(FOLDER_SOURCES ListSupport.cpp tst_workers.cpp)
