set(FOLDER_SOURCES
    DayColumns.cpp
    ShiftTimesheetLayout.cpp
    ShiftTimesheetWindow.cpp
    ExtraWorkEditor.cpp
    ExtraWorkRegister.cpp
    NomenclaturePicker.cpp
    PayTimesheetWindow.cpp)
