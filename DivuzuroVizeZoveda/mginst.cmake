# Instruction-set model: the four families' tables and the operations over them.
target_sources(divuzuro PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mginst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_Mid14.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_Base12.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_High16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_Enh16.cpp
)

add_executable(mginst_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_sweep_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_disasm_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_build_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_death_test.cpp
)
target_link_libraries(mginst_tests PRIVATE divuzuro testkit GTest::gtest_main)
set_target_properties(mginst_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
gtest_discover_tests(mginst_tests DISCOVERY_TIMEOUT 60)
