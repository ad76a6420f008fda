set(FOLDER_SOURCES Sql.cpp Filter.cpp Connection.cpp Statement.cpp Dataset.cpp DatasetModel.cpp)
