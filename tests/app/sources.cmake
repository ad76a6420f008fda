set(FOLDER_SOURCES tst_import_command.cpp tst_batch_commands.cpp)
