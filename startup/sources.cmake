set(FOLDER_SOURCES DataModule.cpp LoginWindow.cpp VersionGate.cpp Forms.cpp Startup.cpp)
