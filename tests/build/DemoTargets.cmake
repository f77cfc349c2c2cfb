# Checks what the target demo builds in the tree at BINARY_DIR, from the rules
# NINJA would run for it: the programs and modules examples/demo.sh runs, and
# nothing of a window (the demo opens none).
execute_process(COMMAND ${NINJA} -C ${BINARY_DIR} -t commands demo
                RESULT_VARIABLE status OUTPUT_VARIABLE commands ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the rules of the target demo cannot be listed:\n${err}")
endif()
foreach(output bin/brevikwin bin/sarnic bin/tolvane bin/pellam bin/dorrit bin/stimhost
        lib/korvid/stimhost-main.so lib/korvid/Quillet.so lib/korvid/Ravelin.so lib/korvid/libkvcom.so
        share/korvid/signals/)
  string(FIND "${commands}" "${BINARY_DIR}/${output}" at)
  if(at EQUAL -1)
    string(FIND "${commands}" " ${output}" at)
  endif()
  if(at EQUAL -1)
    message(FATAL_ERROR "the target demo does not build ${output}")
  endif()
endforeach()
foreach(window platform_ui_wx brevik_window brevikwin-window stimhost-window vesperine libwx_)
  string(FIND "${commands}" "${window}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the target demo builds ${window}, which the demo never runs")
  endif()
endforeach()
