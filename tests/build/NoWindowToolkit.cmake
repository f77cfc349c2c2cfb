# Configures the tree at SOURCE_DIR in BINARY_DIR as if the window toolkit were
# not installed, and checks that the console tools, stimhost and their tests are
# there and that no rule names a window library (a target that links one by a
# name that does not exist would only fail when linked).
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER}
          -DCMAKE_DISABLE_FIND_PACKAGE_wxWidgets=TRUE
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a tree without the window toolkit does not configure:\n${out}\n${err}")
endif()
if(NOT out MATCHES "the window back end is not built")
  message(FATAL_ERROR "the window toolkit was found although it was to be left out:\n${out}")
endif()

file(GLOB_RECURSE rule_files ${BINARY_DIR}/*.ninja ${BINARY_DIR}/Makefile ${BINARY_DIR}/*/build.make
     ${BINARY_DIR}/*/link.txt ${BINARY_DIR}/*CTestTestfile.cmake)
set(rules "")
foreach(file ${rule_files})
  file(READ ${file} text)
  string(APPEND rules "${text}")
endforeach()
foreach(window_library platform_ui_wx ui_wx_testkit libwx_ run-with-x)
  string(FIND "${rules}" "${window_library}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a rule of the tree without the window toolkit names ${window_library}")
  endif()
endforeach()
foreach(program bin/brevikwin bin/tolvane bin/sarnic bin/dorrit bin/pellam bin/stimhost
        testbin/brevik_tests testbin/stimhost_tests testbin/e2e_tests)
  string(FIND "${rules}" "${program}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the tree without the window toolkit has no rule for ${program}")
  endif()
endforeach()
file(REMOVE_RECURSE ${BINARY_DIR})
