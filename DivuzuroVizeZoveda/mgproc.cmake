# Device database (mgproc) over the master device list devices.def.
target_sources(divuzuro PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mgproc.cpp)

add_executable(mgproc_probe ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocProbe.cpp)
target_link_libraries(mgproc_probe PRIVATE divuzuro)
set_target_properties(mgproc_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)

add_executable(mgproc_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocListCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/mgprocListTest.cpp
)
target_link_libraries(mgproc_tests PRIVATE divuzuro testkit GTest::gtest_main)
add_dependencies(mgproc_tests mgproc_probe)
gtest_discover_tests(mgproc_tests DISCOVERY_TIMEOUT 60)
