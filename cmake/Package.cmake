# A Debian package of what the install rules name: the shell, the daemon beside it, the desktop
# and autostart entries and the icons; `cpack -G DEB` in the build tree makes it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nuvaro-shell)
set(CPACK_PACKAGE_VENDOR "Nuvaro")
set(CPACK_PACKAGE_CONTACT "Nuvaro shell maintainers <shell@nuvaro.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tray program that looks after the Nuvaro accelerator daemon")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the Nuvaro accelerator's state in the desktop's tray (StatusNotifier or XEmbed),\
 starts and restarts its daemon, switches servers and speeds, and shows the balance and the\
 traffic statistics. Each user's files are kept in ~/.local/share/nuvaro.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its Wayland platform plugin at run time; without it a Wayland session needs XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
# Files under /etc are the administrator's to change; dpkg keeps their changes on upgrade.
if(NUVARO_AUTOSTART_DIR MATCHES "^/etc/")
  set(conffiles ${CMAKE_CURRENT_BINARY_DIR}/conffiles)
  file(WRITE ${conffiles} "${NUVARO_AUTOSTART_DIR}/nuvaro-shell.desktop\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles})
endif()
include(CPack)
