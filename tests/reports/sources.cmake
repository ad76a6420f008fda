set(FOLDER_SOURCES tst_excel.cpp tst_summary_fixture.cpp tst_summary.cpp tst_summary_profiles.cpp tst_printed.cpp
    tst_foreign_codes.cpp)
