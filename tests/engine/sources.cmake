set(FOLDER_SOURCES Fixture.cpp tst_expressions.cpp tst_render.cpp tst_output.cpp)
