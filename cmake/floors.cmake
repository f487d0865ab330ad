# Folders equal floors: zynex_floor(<target> <folder> BELOW <folder>...) makes
# the build of <target> fail when a file of <folder> includes a project header
# from any folder other than itself and the folders named after BELOW, or when
# a .cpp file of <folder> is missing from the target's source list.
set(ZYNEX_FLOOR_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_floor.cmake)

function(zynex_floor target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "BELOW")
  set(allowed ${folder} ${arg_BELOW})
  file(GLOB watched CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  get_target_property(sources ${target} SOURCES)
  string(REPLACE "/" "_" tag ${folder})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${tag}.floor)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${PROJECT_SOURCE_DIR}/${folder}
            "-DALLOWED=${allowed}" "-DSOURCES=${sources}" -DSTAMP=${stamp} -P ${ZYNEX_FLOOR_CHECK}
    DEPENDS ${watched} ${ZYNEX_FLOOR_CHECK}
    COMMENT "Checking the includes of ${folder}" VERBATIM)
  add_custom_target(${target}_floor DEPENDS ${stamp})
  add_dependencies(${target} ${target}_floor)
endfunction()
