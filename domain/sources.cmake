set(FOLDER_SOURCES
    Month.cpp
    LockOrder.cpp
    Write.cpp
    TimesheetStore.cpp
    JournalStore.cpp
    ExtraWorkStore.cpp)
