set(FOLDER_SOURCES Document.cpp Expression.cpp Layout.cpp Preview.cpp Renderer.cpp Report.cpp SavedFiles.cpp)
