set(FOLDER_SOURCES
    Unit1.cpp
    Unit11.cpp)
