set(FOLDER_SOURCES tst_summary_fixture.cpp tst_summary.cpp tst_summary_profiles.cpp tst_printed.cpp
    tst_foreign_codes.cpp tst_month_windows.cpp tst_statement_pages.cpp tst_pay_access.cpp
    tst_month_close.cpp tst_history_window.cpp)
