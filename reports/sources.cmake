set(FOLDER_SOURCES
    Unit16.cpp
    Unit17.cpp
    Unit18.cpp
    Unit20.cpp
    Unit21.cpp
    PeriodLayout.cpp)
