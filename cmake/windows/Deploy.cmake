# The runnable Windows folder: the programs side by side with the DLLs and Qt plugins they load.
# `cmake --install <build> --prefix <folder>` lays it out; windeployqt does not run in a cross build.
set(deps ${NUVARO_WINDOWS_PREFIX})
set(mingw_runtime /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
                  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
                  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)

# The daemon links zlib.
install(FILES ${mingw_runtime} /usr/x86_64-w64-mingw32/lib/zlib1.dll DESTINATION .)

if(TARGET nuvaro_shell)
  install(FILES ${deps}/bin/libcurl.dll ${deps}/bin/Qt6Core.dll ${deps}/bin/Qt6Gui.dll
                ${deps}/bin/Qt6Widgets.dll ${deps}/bin/Qt6Network.dll
          DESTINATION .)
  install(FILES ${deps}/plugins/platforms/qwindows.dll DESTINATION platforms)
  install(FILES ${deps}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
  # Qt's own texts (OK, Cancel) in the program's languages: the host's translations are those of
  # the same Qt release.
  install(FILES /usr/share/qt6/translations/qtbase_en.qm /usr/share/qt6/translations/qtbase_ru.qm
          DESTINATION translations)
endif()

# The copied DLLs are not the project's own targets, which the install strips (--strip, CPack):
# they are stripped where they land, for the stage and the installer alike.
find_program(NUVARO_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
install(CODE "
  file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
  execute_process(COMMAND ${NUVARO_MINGW_STRIP} --strip-unneeded \${dlls} COMMAND_ERROR_IS_FATAL ANY)
")

if(TARGET nuvaro_shell)
  include(${CMAKE_CURRENT_LIST_DIR}/Installer.cmake)
endif()
