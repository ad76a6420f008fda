set(FOLDER_SOURCES Unit6.cpp Unit23.cpp VersionGate.cpp Forms.cpp Startup.cpp)
