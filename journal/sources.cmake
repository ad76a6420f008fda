set(FOLDER_SOURCES
    JournalWindow.cpp
    EntryEditor.cpp
    FastEntryWindow.cpp)
