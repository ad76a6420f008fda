set(FOLDER_SOURCES Document.cpp Expression.cpp Layout.cpp PageSetupDialog.cpp Preview.cpp Renderer.cpp Report.cpp Rows.cpp SavedFiles.cpp)
