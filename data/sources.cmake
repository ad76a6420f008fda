set(FOLDER_SOURCES Sql.cpp Filter.cpp Connection.cpp Waits.cpp Settings.cpp ConnectFailure.cpp Statement.cpp Dataset.cpp RowFetch.cpp RowWriter.cpp DatasetModel.cpp)
list(APPEND FOLDER_SOURCES FieldRanges.cpp)
list(APPEND FOLDER_SOURCES Writer.cpp)
