# The program's libraries, one per layer of cmake/Layers.txt. Each library sees only its own headers
# and those of the libraries it links: its include folder (build/include/<library>) holds links to its
# own source folders alone, so an include of a folder above it finds nothing.

# What a layer needs from outside the program.
set(PIECEWORK_EXTERNAL_piecework_data Qt6::Sql Qt6::Gui PkgConfig::ODBC PkgConfig::LIBPQ)
set(PIECEWORK_EXTERNAL_piecework_ui Qt6::Widgets)
set(PIECEWORK_EXTERNAL_piecework_engine Qt6::PrintSupport)
set(PIECEWORK_EXTERNAL_piecework_workbook PkgConfig::XLSXWRITER)
set(PIECEWORK_EXTERNAL_piecework_reports Qt6::Charts)

file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt layer_rows REGEX "^[^# ]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt)
set(PIECEWORK_LIBRARIES)
foreach(row IN LISTS layer_rows)
  string(REGEX REPLACE "[ \t]+" ";" row "${row}")
  list(POP_FRONT row folder library)
  list(REMOVE_ITEM row "-")
  set(FOLDER_SOURCES)
  include(${PROJECT_SOURCE_DIR}/${folder}/sources.cmake)
  list(TRANSFORM FOLDER_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/${folder}/)
  set(include_root ${CMAKE_BINARY_DIR}/include/${library})
  get_filename_component(link_parent ${include_root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${include_root}/${folder} SYMBOLIC)
  if(NOT TARGET ${library})
    add_library(${library} STATIC)
    target_include_directories(${library} PUBLIC ${include_root})
    target_link_libraries(${library} PUBLIC ${PIECEWORK_EXTERNAL_${library}})
    list(APPEND PIECEWORK_LIBRARIES ${library})
  endif()
  target_sources(${library} PRIVATE ${FOLDER_SOURCES})
  set(PIECEWORK_FOLDER_LIBRARY_${folder} ${library})
  foreach(used IN LISTS row)
    if(NOT DEFINED PIECEWORK_FOLDER_LIBRARY_${used})
      message(FATAL_ERROR "cmake/Layers.txt: ${folder} uses ${used}, which is not a layer below it")
    endif()
    set(used_library ${PIECEWORK_FOLDER_LIBRARY_${used}})
    if(NOT used_library STREQUAL library)
      target_link_libraries(${library} PUBLIC ${used_library})
    endif()
  endforeach()
endforeach()

# Every layer at once, for the tests and the benchmarks.
add_library(piecework_program INTERFACE)
target_link_libraries(piecework_program INTERFACE ${PIECEWORK_LIBRARIES})

# An include folder that holds a link to one source folder, for code outside the layers (tests,
# benchmarks) that includes its own headers by their path from the source root.
function(piecework_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
