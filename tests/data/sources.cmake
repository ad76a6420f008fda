set(FOLDER_SOURCES tst_statements.cpp tst_datasets.cpp tst_connection.cpp tst_pooler.cpp tst_waits.cpp tst_field_ranges.cpp tst_settings.cpp tst_connect_failures.cpp)
