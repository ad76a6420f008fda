set(FOLDER_SOURCES
    ../directories/ListSupport.cpp
    ExtraWorkFixture.cpp
    tst_extra_editor.cpp
    tst_extra_register.cpp
    tst_extra_rollup.cpp
    tst_shift_rebuild.cpp
    tst_shift_timesheet.cpp)
