# The installed suite: programs in <prefix>/bin; the window program of the
# assembler and its code, the window modules of the host and the viewer, the
# code of the host and of stimreg, the component modules and the suite's shared
# libraries in <prefix>/lib/korvid; data (linker command files, signals, release notes,
# help pages) in <prefix>/share/korvid; desktop entries with their icons. The
# build tree holds the same layout under <build>, so a program finds its data
# the same way in both: relative to its own executable.

install(TARGETS brevikwin tolvane sarnic dorrit pellam stimhost stimreg vesperine
        RUNTIME DESTINATION bin)
install(TARGETS kvcom LIBRARY DESTINATION lib/korvid)
# The code of stimhost and stimreg, which their programs in bin load.
install(TARGETS stimhost-main stimreg-main LIBRARY DESTINATION lib/korvid)
install(TARGETS Quillet Ravelin LIBRARY DESTINATION lib/korvid)
# Built only with the window back end.
foreach(optional platform_ui_wx brevikwin-window brevikwin-window-main stimhost-window vesperine-window)
  if(TARGET ${optional})
    install(TARGETS ${optional} RUNTIME DESTINATION lib/korvid LIBRARY DESTINATION lib/korvid)
  endif()
endforeach()

# Data laid out in the build tree by the folders that own it.
file(GLOB kv_linker_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lkr/*.lkr)
foreach(file ${kv_linker_files})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${CMAKE_BINARY_DIR}/share/korvid/lkr/${name} COPYONLY)
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/korvid/ DESTINATION share/korvid)

install(FILES
  ${CMAKE_CURRENT_LIST_DIR}/korvid-brevikwin.desktop
  ${CMAKE_CURRENT_LIST_DIR}/korvid-quillet.desktop
  ${CMAKE_CURRENT_LIST_DIR}/korvid-ravelin.desktop
  ${CMAKE_CURRENT_LIST_DIR}/korvid-vesperine.desktop
  DESTINATION share/applications)
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/icons/ DESTINATION share/icons/hicolor/scalable/apps)
