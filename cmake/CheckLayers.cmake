cmake_minimum_required(VERSION 3.25)
# Run by vell_layer (cmake/Layers.cmake) as a build step, and by the test
# LayerCheck (tests/layers) on scratch trees. Every include of a source of
# src/FOLDER, written "<folder>/..." or <folder>/...:
#   - of a header of another folder of src/ must name FOLDER itself or one
#     of the folders it depends on (ALLOWED, comma-separated);
#   - of a Qt header (<QWidget>, <QtWidgets/QWidget>, <QtWidgets>, ...) must
#     belong to one of the Qt modules the folder may use (QT, comma-separated,
#     its own and those of the folders it depends on; empty: none at all).
# QT_ROOT is Qt's root include folder (QtCore, QtWidgets, ... beneath it);
# without it a Qt header's module is known only from its QtModule/ prefix.
# Anything else is an include against the layers, and the build stops with
# the file and line.
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" allowed_qt "${QT}")
string(REPLACE "," ", " shown_allowed "${ALLOWED}")
string(REPLACE "," ", " shown_qt "${QT}")
file(GLOB_RECURSE sources ${SRC}/${FOLDER}/*.cpp ${SRC}/${FOLDER}/*.h)
set(errors "")

# The Qt module of the header `name` (an include's text), or "" when it is
# not a Qt header; "?" for a header that looks like Qt's but is in no module
# this check can find.
function(qt_module_of name out)
  set(module "")
  if(name MATCHES "^Qt([A-Za-z0-9]+)(/|$)")
    set(module ${CMAKE_MATCH_1})
  elseif(name MATCHES "^Q[A-Z][A-Za-z0-9]*$")
    set(module "?")
    if(QT_ROOT)
      file(GLOB found LIST_DIRECTORIES false ${QT_ROOT}/Qt*/${name})
      if(found)
        list(GET found 0 first)
        get_filename_component(dir ${first} DIRECTORY)
        get_filename_component(dir ${dir} NAME)
        string(REGEX REPLACE "^Qt" "" module ${dir})
      endif()
    endif()
  endif()
  set(${out} "${module}" PARENT_SCOPE)
endfunction()

foreach(source ${sources})
  # One list item a line; characters that mean something to a CMake list
  # are of no interest here and go.
  file(READ ${source} text)
  string(REGEX REPLACE "[][;\\]" "_" text "${text}")
  string(REPLACE "\n" ";" all_lines "${text}")
  set(number 0)
  file(RELATIVE_PATH shown ${SRC}/.. ${source})
  foreach(line IN LISTS all_lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(quote ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    # A header of another folder of src/. In the <...> spelling only when
    # the file is there, so that a system header such as <net/if.h> passes.
    if(name MATCHES "^([^/]+)/")
      set(target ${CMAKE_MATCH_1})
      if(IS_DIRECTORY ${SRC}/${target} AND NOT target IN_LIST allowed
         AND (quote STREQUAL "\"" OR EXISTS ${SRC}/${name}))
        string(APPEND errors "${shown}:${number}: includes src/${target}, but src/${FOLDER} may use only: ${shown_allowed}\n")
        continue()
      endif()
    endif()
    qt_module_of("${name}" module)
    if("${module}" STREQUAL "")
      continue()
    endif()
    if(NOT allowed_qt)
      string(APPEND errors "${shown}:${number}: includes the Qt header ${name}, but src/${FOLDER} uses no Qt\n")
    elseif("${module}" STREQUAL "?")
      string(APPEND errors "${shown}:${number}: includes ${name}, a Qt-style name in no Qt module of ${QT_ROOT}\n")
    elseif(NOT module IN_LIST allowed_qt)
      string(APPEND errors "${shown}:${number}: includes ${name} of Qt ${module}, but src/${FOLDER} may use only Qt ${shown_qt}\n")
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "Include against the layers:\n${errors}")
endif()
