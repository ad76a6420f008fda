set(FOLDER_SOURCES Plants.cpp tst_pay_statements.cpp tst_worker_identity.cpp tst_month_check.cpp tst_month_charts.cpp tst_batch_commands.cpp tst_month_windows.cpp)
