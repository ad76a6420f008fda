# main.cpp is the executable of its own; these are the batch commands it runs.
set(FOLDER_SOURCES BatchCommands.cpp ImportCommand.cpp)
list(APPEND FOLDER_SOURCES MonthCommands.cpp)
