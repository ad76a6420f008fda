set(FOLDER_SOURCES tst_startup.cpp tst_database_trouble.cpp tst_guarded_handlers.cpp)
