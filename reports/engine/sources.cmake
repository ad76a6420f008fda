set(FOLDER_SOURCES Document.cpp Expression.cpp Layout.cpp Renderer.cpp Report.cpp)
