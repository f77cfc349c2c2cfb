# Device database (mgproc) over the master device list devices.def.
target_sources(divuzuro PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mgproc.cpp)

add_executable(mgproc_probe ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocProbe.cpp)
target_link_libraries(mgproc_probe PRIVATE divuzuro)
set_target_properties(mgproc_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)

kv_gtest(mgproc_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocListCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocListTest.cpp
  LIBS divuzuro
  DEPENDS mgproc_probe)
