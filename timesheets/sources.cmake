set(FOLDER_SOURCES
    MonthChoice.cpp
    Unit15.cpp
    Unit19.cpp
    Unit24.cpp
    Unit25.cpp
    Unit26.cpp
    Unit27.cpp)
