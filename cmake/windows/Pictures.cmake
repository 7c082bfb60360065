# The tray pictures for Windows, where Qt Svg is not built: each SVG of assets/ rendered to PNGs
# at build time, in the calling folder's build tree.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# nuvaro_render_picture(<name> <output list variable> SIZES...): renders assets/<name>.svg to
# <binary dir>/icons/<name>-<size>.png, one a size.
function(nuvaro_render_picture name out)
  set(files)
  foreach(size IN LISTS ARGN)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${name}-${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
              ${PROJECT_SOURCE_DIR}/assets/${name}.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/assets/${name}.svg
      VERBATIM)
    list(APPEND files ${png})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# nuvaro_windows_resources(<target> <description>): the program's icon (the idle tray picture)
# and its version information, compiled in with windres.
find_program(NUVARO_MAGICK convert REQUIRED)
function(nuvaro_windows_resources target description)
  nuvaro_render_picture(nuvaro-shell pngs 16 24 32 48 64 128 256)
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/icons/nuvaro-shell.ico)
  add_custom_command(OUTPUT ${ico} COMMAND ${NUVARO_MAGICK} ${pngs} ${ico} DEPENDS ${pngs} VERBATIM)
  set(NUVARO_RC_ICON ${ico})
  set(NUVARO_RC_DESCRIPTION "${description}")
  set(NUVARO_RC_FILE "$<TARGET_FILE_NAME:${target}>")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in ${rc}.in @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${target} PRIVATE ${rc})
endfunction()
