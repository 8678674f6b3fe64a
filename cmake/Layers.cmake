# The layers of src/: one static library per folder, each declaring the
# folders it may use. vell_layer() builds the library from the folder's
# sources, links the libraries of the folders it depends on, and checks
# before compiling that no source includes a header of a folder outside
# that list, or of a Qt module it did not declare (cmake/CheckLayers.cmake):
# an upward include fails the build, in the "..." and the <...> spelling.
#
#   vell_layer(<folder> [DEPENDS <folder>...] [QT <module>...] [EXCLUDE <file>...])
#
# Folders without Qt get no Qt include path at all, and a Qt folder only
# those of the modules it names, so a Qt header of another module does not
# compile there either.

define_property(GLOBAL PROPERTY VELL_LAYERS BRIEF_DOCS "folders of src/ with a library"
                FULL_DOCS "every folder declared by vell_layer")

# Qt's root include folder (the one holding QtCore/, QtWidgets/, ...), or
# "" in a build without Qt.
function(vell_qt_include_root out)
  set(root "")
  if(TARGET Qt6::Core)
    get_target_property(dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d ${dirs})
      if(d MATCHES "^(.*)/QtCore$")
        set(root ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

function(vell_layer folder)
  cmake_parse_arguments(L "" "" "DEPENDS;QT;EXCLUDE" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(x ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${x})
  endforeach()

  # What this folder may include: itself and, transitively, its dependencies.
  set(allowed ${folder})
  foreach(d ${L_DEPENDS})
    if(NOT TARGET vell_${d})
      message(FATAL_ERROR "src/${folder} depends on src/${d}, which is not declared before it")
    endif()
    get_property(more GLOBAL PROPERTY VELL_ALLOWED_${d})
    list(APPEND allowed ${more})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY VELL_ALLOWED_${folder} ${allowed})
  # The Qt modules it may use: its own and those of its dependencies.
  set(allowed_qt ${L_QT})
  foreach(d ${L_DEPENDS})
    get_property(more GLOBAL PROPERTY VELL_ALLOWED_QT_${d})
    list(APPEND allowed_qt ${more})
  endforeach()
  list(REMOVE_DUPLICATES allowed_qt)
  set_property(GLOBAL PROPERTY VELL_ALLOWED_QT_${folder} ${allowed_qt})
  set_property(GLOBAL APPEND PROPERTY VELL_LAYERS ${folder})

  add_library(vell_${folder} STATIC ${sources})
  target_include_directories(vell_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  foreach(d ${L_DEPENDS})
    target_link_libraries(vell_${folder} PUBLIC vell_${d})
  endforeach()
  foreach(m ${L_QT})
    target_link_libraries(vell_${folder} PUBLIC Qt6::${m})
  endforeach()
  if(L_QT)
    set_target_properties(vell_${folder} PROPERTIES AUTOMOC ON)
  endif()

  # The include check runs whenever a source of the folder changes.
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers-${folder}.stamp)
  string(REPLACE ";" "," allowed_list "${allowed}")
  string(REPLACE ";" "," allowed_qt_list "${allowed_qt}")
  vell_qt_include_root(qt_root)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${allowed_list}
            -DQT=${allowed_qt_list} -DQT_ROOT=${qt_root}
            -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of src/${folder} against its layers"
    VERBATIM)
  add_custom_target(vell_${folder}_layers DEPENDS ${stamp})
  add_dependencies(vell_${folder} vell_${folder}_layers)
endfunction()
