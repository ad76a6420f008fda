set(FOLDER_SOURCES ShiftFixture.cpp tst_shift_text.cpp tst_shift_entries.cpp)
