set(FOLDER_SOURCES JournalFixture.cpp tst_journal_window.cpp tst_row_actions.cpp tst_login.cpp tst_editor.cpp
    tst_enter_keys.cpp tst_number_cells.cpp tst_text_fields.cpp tst_connection_loss.cpp
    tst_fast_entry_journal.cpp tst_waits_shown.cpp tst_typed_inputs.cpp tst_operator_session.cpp
    tst_small_screen.cpp tst_date_clicks.cpp tst_fast_entry_window.cpp tst_typed_numbers.cpp
    tst_site_mode.cpp)
