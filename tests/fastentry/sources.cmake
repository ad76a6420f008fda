set(FOLDER_SOURCES ShiftFixture.cpp tst_shift_text.cpp tst_shift_entries.cpp tst_fast_entry_window.cpp tst_import_command.cpp
    tst_typed_numbers.cpp)
