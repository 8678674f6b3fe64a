# Tests of the desktop code: tests/ui/<window|render|dialogs|help|network>/*.cpp,
# one executable a folder (test_ui_window, ...), linking vell_ui, each with
# the one test main of tests/support (a QApplication), run offscreen.
if(NOT TARGET vell_ui)
  return()
endif()
foreach(sub window render dialogs help network)
  set(dir ui/${sub})
  set(name test_ui_${sub})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(test_sources)
    add_executable(${name} ${test_sources} ${CMAKE_SOURCE_DIR}/tests/support/WidgetsTestMain.cpp)
    target_link_libraries(${name} PRIVATE vell_ui GTest::gtest)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
      VELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_dependencies(${name} vell_data)
    if(TARGET vell_assets)
      add_dependencies(${name} vell_assets)
    endif()
    # The window tests start the program itself (tests/ui/window/ProgramProcessTest.cpp).
    if(sub STREQUAL "window" AND TARGET vell)
      add_dependencies(${name} vell)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endforeach()
