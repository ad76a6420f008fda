set(FOLDER_SOURCES StoreFixture.cpp tst_workstations.cpp tst_write_locks.cpp tst_rules.cpp tst_shift_text.cpp
    tst_shift_entries.cpp tst_month_charts.cpp tst_month_check.cpp tst_pay_statements.cpp tst_worker_identity.cpp)
list(APPEND FOLDER_SOURCES tst_closed_months.cpp tst_dba_guards.cpp)
