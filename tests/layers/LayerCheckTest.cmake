cmake_minimum_required(VERSION 3.25)
# The layer check (cmake/CheckLayers.cmake) on a scratch tree of three
# folders: an upward include in either spelling, a Qt header in a folder
# without Qt and one of a Qt module the folder did not declare are each
# refused with their file and line; what the layers allow, and a system
# header whose first folder shares a name with a layer, pass.
#   cmake -DCHECK=<CheckLayers.cmake> -DSCRATCH=<folder> [-DQT_ROOT=<Qt includes>] -P LayerCheckTest.cmake
set(src ${SCRATCH}/src)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${src}/model ${src}/flow ${src}/net ${src}/platform)
file(WRITE ${src}/model/Board.h "// board\n#pragma once\n")
file(WRITE ${src}/flow/GameFlow.h "// flow\n#pragma once\n")
file(WRITE ${src}/net/Session.h "// net\n#pragma once\n")

set(failures "")
# Writes `text` as src/<folder>/Probe.cpp, runs the check of `folder` with
# the layers `allowed` and the Qt modules `qt`, and expects `expected`
# ("" for a pass) in its output.
function(expect_check name folder allowed qt text expected)
  file(REMOVE ${src}/model/Probe.cpp ${src}/platform/Probe.cpp)
  file(WRITE ${src}/${folder}/Probe.cpp "${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${allowed} -DQT=${qt}
            -DQT_ROOT=${QT_ROOT} -DSRC=${src} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failures "${name}: refused what the layers allow: ${out}\n")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "${name}: passed, but must be refused\n")
  elseif(NOT out MATCHES "${expected}")
    string(APPEND failures "${name}: refused without \"${expected}\": ${out}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(lead "// probe\n\nint a[2]; int b;\n")
expect_check(QuotedUpward model model ""
  "${lead}#include \"flow/GameFlow.h\"\n" "src/model/Probe.cpp:4: includes src/flow")
expect_check(AngleUpward model model ""
  "${lead}#include <flow/GameFlow.h>\n" "src/model/Probe.cpp:4: includes src/flow")
expect_check(QtInPlainFolder model model ""
  "${lead}#include <QString>\n" "Probe.cpp:4: includes the Qt header QString")
expect_check(QtModulePrefix platform platform,model Core,Network
  "${lead}#include <QtWidgets/QWidget>\n" "Probe.cpp:4: includes QtWidgets/QWidget of Qt Widgets")
expect_check(QtModuleWhole platform platform,model Core,Network
  "${lead}#include <QtWidgets>\n" "Probe.cpp:4: includes QtWidgets of Qt Widgets")
expect_check(Allowed platform platform,model,net Core,Network
  "${lead}#include \"model/Board.h\"\n#include <net/Session.h>\n#include <net/if.h>\n#include <vector>\n#include <QtCore/QString>\n" "")
# Without a module prefix the module is found in Qt's include folder.
if(QT_ROOT)
  expect_check(QtModuleByHeader platform platform,model Core,Network
    "${lead}#include <QWidget>\n" "Probe.cpp:4: includes QWidget of Qt Widgets")
  expect_check(QtDeclared platform platform,model Core,Network
    "${lead}#include <QTcpSocket>\n#include <QString>\n" "")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
