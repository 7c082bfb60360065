# A Debian package of what the install rules name: the shell, the daemon beside it, the desktop
# and autostart entries, the icons, the manual page, the AppStream metadata, the copyright and the
# changelog; `cpack -G DEB` in the build tree makes it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nuvaro-shell)
set(CPACK_PACKAGE_VENDOR "Nuvaro")
set(CPACK_PACKAGE_CONTACT "Nuvaro shell maintainers <shell@nuvaro.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tray program that looks after the Nuvaro accelerator daemon")
# One line of the extended description each; Debian wants them under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The Nuvaro shell shows the Nuvaro network accelerator's state in the desktop's"
  "tray (StatusNotifier or XEmbed) and looks after the accelerator's daemon: it"
  "writes the daemon's configuration, starts and restarts it, and tells the user"
  "with a desktop notification when the daemon stops by itself."
  "."
  "Its menu switches between the service's servers and channel speeds, and shows"
  "the account balance, a satellite provider's balance and today's traffic."
  "Each user's files are kept in ~/.local/share/nuvaro.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://nuvaro.example/shell")
# The programs go in without their symbol tables and debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its Wayland platform plugin at run time; without it a Wayland session needs XWayland.
# Qt's own translations name its standard buttons (OK, Cancel) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# Files under /etc are the administrator's to change; dpkg keeps their changes on upgrade.
if(NUVARO_AUTOSTART_DIR MATCHES "^/etc/")
  set(conffiles ${CMAKE_CURRENT_BINARY_DIR}/conffiles)
  file(WRITE ${conffiles} "${NUVARO_AUTOSTART_DIR}/nuvaro-shell.desktop\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles})
endif()
include(CPack)
