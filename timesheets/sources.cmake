set(FOLDER_SOURCES
    MonthChoice.cpp
    ShiftTimesheetLayout.cpp
    ShiftTimesheetWindow.cpp
    ExtraWorkEditor.cpp
    ExtraWorkRegister.cpp
    NomenclaturePicker.cpp
    PayTimesheetWindow.cpp)
