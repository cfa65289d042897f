# Panel bundles. A panel is a MODULE library at <dir>/<Name>.plugin/Contents/MacOS/<Name> that
# compiles the PDE plug-in shell (PDE/PDEInterface.cpp) and the identity functions
# (PDE/PDEIdentity.cpp) with the constants of its deliverable, links the frame's static libraries,
# and exports nothing but its factory. Beside it the bundle gets Info.plist (generated from the
# identity), PrinterList.plist, the panel's resources, and Resources/<Name>.rsrc: the PPD parse-error
# texts merged with the resource files of the panel's resource folders.
#
#   pde_define_identity(<Deliverable> UUID <uuid> CODE <four chars> CREATOR <four chars> NIB <name>
#                       FACTORY <function> PDE_CLASS <class> [SLIDES_WINDOW])
#   pde_panel_bundle(<Name> [IDENTITY <Deliverable>] [PDE_HEADER <header>] SOURCES <file>...
#                    [RESOURCES <folder>...] [PRINTER_LIST <file>] [LIBS <target>...] [DESTINATION <dir>])
#
# pde_panel_bundle defaults: IDENTITY <Name>; PDE_HEADER <PDE_CLASS>.h (found in the calling
# folder); PRINTER_LIST <calling folder>/PrinterList.plist; DESTINATION the build's bundles folder
# (PDE_BUNDLES_DIR), where pdehost looks. Every file below each RESOURCES folder goes into
# Contents/Resources with its path relative to that folder. Files that several folders give at the
# same path are merged, the later folder winning where they disagree: string tables (*.strings,
# key by key) and window descriptions (*.nib, window by window); any other file may come from one
# folder only (a configuration error otherwise). Every *.rsrc file of every folder, whatever its
# name, goes into Resources/<Name>.rsrc (resource by resource, later folders winning).
#
# The two parts are usable alone: pde_panel_identity(<target> IDENTITY <Deliverable> [PDE_HEADER <h>])
# compiles the shell and the identity functions into any target (tests do that), and
# pde_bundle_contents(<Name> IDENTITY <Deliverable> DESTINATION <dir> [RESOURCES <folder>...]
# [PRINTER_LIST <file>]) assembles a bundle's Contents without an executable; its target is
# <Name>_contents.

set(PDE_PRINTFRAME_DIR ${CMAKE_CURRENT_LIST_DIR}/.. CACHE INTERNAL "")
set(PDE_BUNDLE_ID_PREFIX com.korvo CACHE INTERNAL "reverse-domain prefix of the panels' bundle identifiers")

function(pde_define_identity deliverable)
  cmake_parse_arguments(I "SLIDES_WINDOW" "UUID;CODE;CREATOR;NIB;FACTORY;PDE_CLASS" "" ${ARGN})
  foreach(key UUID CODE CREATOR NIB FACTORY PDE_CLASS)
    if(NOT I_${key})
      message(FATAL_ERROR "pde_define_identity(${deliverable}): ${key} is missing")
    endif()
    set_property(GLOBAL PROPERTY PDE_IDENTITY_${deliverable}_${key} "${I_${key}}")
  endforeach()
  string(LENGTH "${I_CODE}" code_length)
  string(LENGTH "${I_CREATOR}" creator_length)
  if(NOT code_length EQUAL 4 OR NOT creator_length EQUAL 4)
    message(FATAL_ERROR "pde_define_identity(${deliverable}): CODE and CREATOR are four characters")
  endif()
  if(I_SLIDES_WINDOW)
    set_property(GLOBAL PROPERTY PDE_IDENTITY_${deliverable}_SLIDES 1)
  else()
    set_property(GLOBAL PROPERTY PDE_IDENTITY_${deliverable}_SLIDES 0)
  endif()
  set_property(GLOBAL PROPERTY PDE_IDENTITY_${deliverable}_BUNDLE_ID
               "${PDE_BUNDLE_ID_PREFIX}.print.pde.${I_UUID}.${I_CODE}")
endfunction()

# Sets ID_UUID, ID_CODE, ID_CREATOR, ID_NIB, ID_FACTORY, ID_PDE_CLASS, ID_SLIDES and ID_BUNDLE_ID
# in the caller's scope.
macro(_pde_read_identity deliverable)
  get_property(_defined GLOBAL PROPERTY PDE_IDENTITY_${deliverable}_BUNDLE_ID SET)
  if(NOT _defined)
    message(FATAL_ERROR "no identity named ${deliverable} (pde_define_identity)")
  endif()
  foreach(_key UUID CODE CREATOR NIB FACTORY PDE_CLASS SLIDES BUNDLE_ID)
    get_property(ID_${_key} GLOBAL PROPERTY PDE_IDENTITY_${deliverable}_${_key})
  endforeach()
endmacro()

function(pde_panel_identity target)
  cmake_parse_arguments(P "" "IDENTITY;PDE_HEADER" "" ${ARGN})
  _pde_read_identity(${P_IDENTITY})
  if(NOT P_PDE_HEADER)
    set(P_PDE_HEADER ${ID_PDE_CLASS}.h)
  endif()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}.identity)
  set(DELIVERABLE ${P_IDENTITY})
  set(PDE_HEADER ${P_PDE_HEADER})
  configure_file(${PDE_PRINTFRAME_DIR}/PDE/PanelIdentity.h.in ${generated}/PanelIdentity.h @ONLY)
  target_sources(${target} PRIVATE ${PDE_PRINTFRAME_DIR}/PDE/PDEInterface.cpp ${PDE_PRINTFRAME_DIR}/PDE/PDEIdentity.cpp)
  target_include_directories(${target} PUBLIC ${generated} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC printframe)
endfunction()

function(pde_bundle_contents name)
  cmake_parse_arguments(P "" "IDENTITY;DESTINATION;PRINTER_LIST" "RESOURCES" ${ARGN})
  _pde_read_identity(${P_IDENTITY})
  set(contents ${P_DESTINATION}/${name}.plugin/Contents)
  set(NAME ${name})
  configure_file(${PDE_PRINTFRAME_DIR}/PDE/Info.plist.in ${contents}/Info.plist @ONLY)
  if(NOT P_PRINTER_LIST)
    set(P_PRINTER_LIST ${CMAKE_CURRENT_SOURCE_DIR}/PrinterList.plist)
  endif()
  if(NOT EXISTS ${P_PRINTER_LIST})
    message(FATAL_ERROR "pde_bundle_contents(${name}): no printer list ${P_PRINTER_LIST}")
  endif()
  configure_file(${P_PRINTER_LIST} ${contents}/PrinterList.plist COPYONLY)

  # Every resource file by its path inside Resources, with the files that give it in folder order.
  set(rsrc_files)
  set(relatives)
  foreach(folder ${P_RESOURCES})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
    foreach(file ${files})
      if(file MATCHES "\\.rsrc$")
        list(APPEND rsrc_files ${file})
      else()
        file(RELATIVE_PATH relative "${folder}" "${file}")
        string(MD5 key "${relative}")
        list(APPEND relatives "${relative}")
        list(APPEND sources_${key} "${file}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES relatives)

  set(merged)
  foreach(relative ${relatives})
    string(MD5 key "${relative}")
    list(LENGTH sources_${key} count)
    set(output "${contents}/Resources/${relative}")
    if(count EQUAL 1)
      configure_file("${sources_${key}}" "${output}" COPYONLY)
    elseif(relative MATCHES "\\.(strings|nib)$")
      add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/Resources
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:pde_merge_plist> --depth 1 ${output} ${sources_${key}}
        DEPENDS pde_merge_plist ${sources_${key}}
        COMMENT "Merging ${relative} of ${name}"
        VERBATIM)
      list(APPEND merged ${output})
    else()
      message(FATAL_ERROR "pde_bundle_contents(${name}): ${relative} comes from ${count} resource folders; "
                          "only string tables (.strings), window descriptions (.nib) and resource files (.rsrc) merge")
    endif()
  endforeach()

  get_target_property(ppd_dir ppd SOURCE_DIR)
  set(rsrc ${contents}/Resources/${name}.rsrc)
  add_custom_command(OUTPUT ${rsrc}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:pde_merge_plist> --depth 2 ${rsrc} ${ppd_dir}/Resources/PPDParseErrors.rsrc ${rsrc_files}
    DEPENDS pde_merge_plist ${ppd_dir}/Resources/PPDParseErrors.rsrc ${rsrc_files}
    COMMENT "Merging the resource file of ${name}"
    VERBATIM)
  add_custom_target(${name}_contents ALL DEPENDS ${rsrc} ${merged})
endfunction()

function(pde_panel_bundle name)
  cmake_parse_arguments(P "" "IDENTITY;PDE_HEADER;PRINTER_LIST;DESTINATION" "SOURCES;LIBS;RESOURCES" ${ARGN})
  if(NOT P_IDENTITY)
    set(P_IDENTITY ${name})
  endif()
  if(NOT P_DESTINATION)
    set(P_DESTINATION ${PDE_BUNDLES_DIR})
  endif()
  _pde_read_identity(${P_IDENTITY})
  set(contents ${P_DESTINATION}/${name}.plugin/Contents)

  add_library(${name} MODULE ${P_SOURCES})
  if(P_PDE_HEADER)
    pde_panel_identity(${name} IDENTITY ${P_IDENTITY} PDE_HEADER ${P_PDE_HEADER})
  else()
    pde_panel_identity(${name} IDENTITY ${P_IDENTITY})
  endif()
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${contents}/MacOS
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Only the factory leaves the module, whatever the sources declare.
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${name}.identity/exports.map)
  file(CONFIGURE OUTPUT ${exports} CONTENT "{ global: ${ID_FACTORY}; local: *; };\n")
  target_link_options(${name} PRIVATE "LINKER:--version-script=${exports}")
  if(PDE_MODULES_CHECK_UNDEFINED)
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports})

  pde_bundle_contents(${name} IDENTITY ${P_IDENTITY} DESTINATION ${P_DESTINATION}
                      RESOURCES "${P_RESOURCES}" PRINTER_LIST "${P_PRINTER_LIST}")
  add_dependencies(${name} ${name}_contents)
endfunction()
