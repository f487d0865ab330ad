# CPack: `cpack -G DEB` in a Release build makes a .deb that installs what
# cmake --install does (programs, man pages, headers, static libraries, the
# CMake package, the pkg-config file, templates, demo) under /usr.
# tests/install/deb_test.sh checks its file list.
set(CPACK_PACKAGE_NAME zynex)
set(CPACK_PACKAGE_VENDOR "ZYNEX")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "text-mode screen design kit: the TESSORA designer, PELLORA, TROVEX, tools and the ZYNEX runtime")
set(CPACK_PACKAGE_DESCRIPTION
  "TESSORA designs text-mode screens, PELLORA manages screen libraries, TROVEX pops screens \
from scripts; zybox, sqztool, txltool and dbftool are small tools. The ZYNEX runtime \
(static C++20 libraries, headers, CMake package and pkg-config file) runs the screens, \
menus, dialogs, data entry and dBASE III files in applications.")
set(CPACK_PACKAGE_CONTACT "ZYNEX developers <zynex@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The programs link statically where they can; what the package's own
# binaries need comes from dpkg-shlibdeps. Applications built on the runtime
# link ncurses and read its pkg-config file.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncurses-dev, pkgconf | pkg-config")
set(CPACK_STRIP_FILES ON)
include(CPack)
