# Instruction-set model: the four families' tables and the operations over them.
target_sources(divuzuro PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mginst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_Mid14.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_Base12.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_High16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mginst_Enh16.cpp
)

kv_gtest(mginst_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_sweep_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_disasm_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_build_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/mginst_death_test.cpp
  LIBS divuzuro)
