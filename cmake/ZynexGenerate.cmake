# zynex_generate(<target> <screen.sqz> TEMPLATE <template.tqt>
#                [EXTENSION <ext>] [COORDINATES basic|dbase|pascal]
#                [PROGRAM <tessora>] [OUTPUT_VARIABLE <var>])
#
# Generates program source from a designed screen at build time: runs
# `tessora --generate` with the template over a copy of the screen in the
# build tree and adds the file it writes, <screen base name>.<ext>, to the
# sources of <target>. EXTENSION names the extension the template's output
# gets (RUN unless the template has an EXTENSION directive; CPPAPP.TQT writes
# CPP). A TEMPLATE that is not a file here, such as a bare CPPAPP.TQT, is
# looked for among the templates installed with tessora (share/zynex/templates).
# PROGRAM overrides the tessora program; by default it is the kit's own build
# of it, else the tessora installed with this package, else one on the PATH.
set(ZYNEX_GENERATE_DIR ${CMAKE_CURRENT_LIST_DIR})
function(zynex_generate target screen)
  cmake_parse_arguments(PARSE_ARGV 2 ZG "" "TEMPLATE;EXTENSION;COORDINATES;PROGRAM;OUTPUT_VARIABLE" "")
  if(NOT ZG_TEMPLATE)
    message(FATAL_ERROR "zynex_generate(${target}): TEMPLATE is required")
  endif()
  if(NOT ZG_EXTENSION)
    set(ZG_EXTENSION RUN)
  endif()

  set(depends)
  if(ZG_PROGRAM)
    set(program ${ZG_PROGRAM})
  elseif(TARGET tessora)
    set(program $<TARGET_FILE:tessora>)
    list(APPEND depends tessora)
  else()
    find_program(ZYNEX_TESSORA tessora HINTS ${ZYNEX_GENERATE_DIR}/../../../bin REQUIRED)
    set(program ${ZYNEX_TESSORA})
  endif()

  get_filename_component(screen ${screen} ABSOLUTE)
  get_filename_component(template ${ZG_TEMPLATE} ABSOLUTE)
  if(EXISTS ${template})
    list(APPEND depends ${template})
  else()
    set(template ${ZG_TEMPLATE})
  endif()
  set(options)
  if(ZG_COORDINATES)
    set(options --coordinates ${ZG_COORDINATES})
  endif()

  get_filename_component(base ${screen} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/zynex_generate/${target})
  set(output ${dir}/${base}.${ZG_EXTENSION})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${screen} ${dir}/${base}.SQZ
    COMMAND ${program} --generate ${template} ${dir}/${base}.SQZ ${options}
    DEPENDS ${screen} ${depends}
    COMMENT "Generating ${base}.${ZG_EXTENSION} from ${base} with ${ZG_TEMPLATE}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  if(ZG_OUTPUT_VARIABLE)
    set(${ZG_OUTPUT_VARIABLE} ${output} PARENT_SCOPE)
  endif()
endfunction()
