# cmake --install: the programs, the runtime's static libraries and public
# headers (under include/zynex/), the CMake package Zynex (Zynex::zynex), a
# pkg-config file, the man pages, the shipped templates and the demo.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

foreach(program trovex zybox sqztool txltool dbftool tessora pellora)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The floors `zynex` gathers, in its link order (higher floors first).
get_target_property(ZYNEX_FLOORS zynex INTERFACE_LINK_LIBRARIES)
set(ZYNEX_LIBRARIES zynex ${ZYNEX_FLOORS})
# The platform's libraries by name (ncurses): the .pc file names them itself
# instead of requiring ncursesw.pc, whose -D flags would reach the
# application's compiles.
get_target_property(ZYNEX_SYSTEM_LIBS zynex_platform INTERFACE_LINK_LIBRARIES)
list(TRANSFORM ZYNEX_FLOORS PREPEND -l OUTPUT_VARIABLE ZYNEX_PC_LIBS)
list(TRANSFORM ZYNEX_SYSTEM_LIBS PREPEND -l OUTPUT_VARIABLE ZYNEX_PC_SYSTEM_LIBS)
list(APPEND ZYNEX_PC_LIBS ${ZYNEX_PC_SYSTEM_LIBS})
list(JOIN ZYNEX_PC_LIBS " " ZYNEX_PC_LIBS)
install(TARGETS ${ZYNEX_LIBRARIES} EXPORT ZynexTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The headers keep their folders below include/zynex/, where their includes
# of each other (<zynex/runtime/screen/image.h>) find them.
foreach(folder platform runtime/ground runtime/screen runtime/interact runtime/database)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zynex/${folder}
    FILES_MATCHING PATTERN "*.h" PATTERN "*_internal.h" EXCLUDE)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/include/zynex/zynex.h ${PROJECT_BINARY_DIR}/include/zynex/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zynex)

set(ZYNEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zynex)
install(EXPORT ZynexTargets NAMESPACE Zynex:: DESTINATION ${ZYNEX_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZynexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZynexConfig.cmake INSTALL_DESTINATION ${ZYNEX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZynexConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZynexConfig.cmake ${PROJECT_BINARY_DIR}/ZynexConfigVersion.cmake
  DESTINATION ${ZYNEX_CMAKE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/ZynexGenerate.cmake DESTINATION ${ZYNEX_CMAKE_DIR})

# The prefix is found from where the .pc file lies, so that an install with
# --prefix or DESTDIR works as it is.
file(RELATIVE_PATH ZYNEX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zynex.pc.in ${PROJECT_BINARY_DIR}/zynex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zynex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Man pages: one exit-status table, written once, goes into every page.
file(READ ${PROJECT_SOURCE_DIR}/man/exit-status.roff ZYNEX_EXIT_STATUS)
set(ZYNEX_VERSION ${PROJECT_VERSION})
# The start-up example of zynex(3) is the one documented in zynex.h.
file(READ ${PROJECT_SOURCE_DIR}/include/zynex/zynex.h ZYNEX_HEADER)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/zynex/zynex.h)
string(REGEX MATCH "//   #include <zynex/zynex.h>[^\n]*\n(//[^\n]*\n)*//   }" ZYNEX_STARTUP_EXAMPLE "${ZYNEX_HEADER}")
string(REPLACE "\n//   " "\n" ZYNEX_STARTUP_EXAMPLE "${ZYNEX_STARTUP_EXAMPLE}")
string(REPLACE "\n//\n" "\n\n" ZYNEX_STARTUP_EXAMPLE "${ZYNEX_STARTUP_EXAMPLE}")
string(REGEX REPLACE "^//   " "" ZYNEX_STARTUP_EXAMPLE "${ZYNEX_STARTUP_EXAMPLE}")
string(REPLACE "\\" "\\e" ZYNEX_STARTUP_EXAMPLE "${ZYNEX_STARTUP_EXAMPLE}")
file(GLOB ZYNEX_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[13].in)
foreach(page ${ZYNEX_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  string(REGEX MATCH "[13]$" section ${name})
  configure_file(${page} ${PROJECT_BINARY_DIR}/man/${name} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# `tessora --generate` and zynex_generate() find a template given by its bare
# name in ../share/zynex/templates of the program's directory.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/templates/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zynex/templates)
install(FILES ${PROJECT_SOURCE_DIR}/examples/demo/DEMO.TXL ${PROJECT_SOURCE_DIR}/examples/demo/MAIN.SQZ
  ${PROJECT_SOURCE_DIR}/examples/demo/ABOUT.SQZ ${PROJECT_SOURCE_DIR}/examples/demo/HELP.SQZ
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zynex/demo)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/demo/menu.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/zynex/demo)

# Bash completion: one script for every program, installed under each
# program's name so that bash-completion loads it when the program is typed.
foreach(program trovex zybox sqztool txltool dbftool tessora pellora)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/zynex.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
