set(FOLDER_SOURCES VersionCheck.cpp LoginWindow.cpp Startup.cpp)
