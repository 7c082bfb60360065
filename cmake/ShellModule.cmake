# A module of the shell on Linux, which the shell loads with dlopen when it is first needed (see
# app/PlatformLinux.cpp): built from the sources themselves, as position-independent code with
# only its entry visible, as FILE.so beside the shell in the build tree, and installed beside the
# daemon, where the installed shell looks for it.
function(nuvaro_shell_module target file)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${file}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  install(TARGETS ${target} LIBRARY DESTINATION ${NUVARO_DAEMON_DIR})
endfunction()
