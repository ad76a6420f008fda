set(FOLDER_SOURCES StoreFixture.cpp tst_workstations.cpp tst_write_locks.cpp)
