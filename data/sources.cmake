set(FOLDER_SOURCES Sql.cpp Filter.cpp Connection.cpp Settings.cpp ConnectFailure.cpp Statement.cpp Dataset.cpp RowWriter.cpp DatasetModel.cpp)
