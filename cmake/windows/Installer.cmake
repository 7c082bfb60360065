# The Windows installer, nuvaro-shell-<version>-win64.exe, made by CPack's NSIS generator:
#   cpack --config <build>/CPackConfig.cmake
# The programs and their DLLs go to Program Files, with a Start menu entry "Nuvaro shell", an
# uninstaller registered in "Apps & features", and (an option, on by default) the shell started
# with every user's session. The uninstaller ends a running shell first; the users' own folders
# (%LOCALAPPDATA%\Nuvaro: configuration and log) stay.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME nuvaro-shell)
set(CPACK_PACKAGE_VENDOR "Nuvaro")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tray program that looks after the Nuvaro accelerator daemon")
set(CPACK_PACKAGE_VERSION ${NUVARO_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME nuvaro-shell-${NUVARO_VERSION_TEXT}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Nuvaro shell")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Nuvaro shell")
set(CPACK_PACKAGE_EXECUTABLES nuvaro_shell "Nuvaro shell")
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME "Nuvaro shell")
set(CPACK_NSIS_DISPLAY_NAME "Nuvaro shell")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME nuvaro_shell.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/app/icons/nuvaro-shell.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/app/icons/nuvaro-shell.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)

# The values below reach the NSIS script exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(run_key "Software\\Microsoft\\Windows\\CurrentVersion\\Run")
# A running shell is asked to shut down (its job object ends its daemon), then ended outright:
# the files must not be in use. ExecWait needs no plugin.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  ExecWait '\"$INSTDIR\\nuvaro_shell.exe\" --click ShutDown1'
  ExecWait '\"$SYSDIR\\taskkill.exe\" /F /T /IM nuvaro_shell.exe'
  ExecWait '\"$SYSDIR\\taskkill.exe\" /F /T /IM nuvaro_daemon.exe'
  DeleteRegValue HKLM \"${run_key}\" \"Nuvaro shell\"")

# CPack's own template, made 64-bit (its default stub is 32-bit, which wine64 alone cannot run)
# and given a page of options with the autostart section, selected by default (also by /S). The
# template's pages come in every language NSIS has, English and Russian among them, chosen by the
# user's display language; the autostart section is named in both. The Run value starts the shell
# with the option of the session's start: the shell itself then ends where the user switched the
# start off, which the user can do without an administrator.
set(template_in ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
file(READ ${template_in} template)
# After its first line, which starts with the file's byte order mark.
string(FIND "${template}" "\n" first_line_end)
math(EXPR first_line_end "${first_line_end} + 1")
string(SUBSTRING "${template}" 0 ${first_line_end} first_line)
string(SUBSTRING "${template}" ${first_line_end} -1 rest)
set(template "${first_line}Target amd64-unicode\n${rest}")
string(REPLACE "@CPACK_NSIS_PAGE_COMPONENTS@" "!insertmacro MUI_PAGE_COMPONENTS" template
               "${template}")
string(REPLACE "@CPACK_NSIS_COMPONENT_SECTIONS@" "@CPACK_NSIS_COMPONENT_SECTIONS@
LangString AutostartName \${LANG_ENGLISH} \"Start with Windows\"
LangString AutostartName \${LANG_RUSSIAN} \"Запускать вместе с Windows\"
Section \"$(AutostartName)\" SecAutostart
  WriteRegStr HKLM \"${run_key}\" \"Nuvaro shell\" '\"$INSTDIR\\nuvaro_shell.exe\" --session-start'
SectionEnd
" template "${template}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis/NSIS.template.in "${template}")
file(COPY ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.InstallOptions.ini.in
     DESTINATION ${CMAKE_BINARY_DIR}/nsis)
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis)

include(CPack)
