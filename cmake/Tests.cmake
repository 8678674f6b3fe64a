# Tests of the desktop code: tests/<view|shell|help|ui>/*.cpp, one
# executable a folder, linking vell_ui, run offscreen.
if(NOT TARGET vell_ui)
  return()
endif()
foreach(dir view shell help ui)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(test_sources)
    add_executable(test_${dir} ${test_sources})
    target_link_libraries(test_${dir} PRIVATE vell_ui GTest::gtest)
    target_include_directories(test_${dir} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(test_${dir} PRIVATE
      VELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_dependencies(test_${dir} vell_data)
    if(TARGET vell_assets)
      add_dependencies(test_${dir} vell_assets)
    endif()
    gtest_discover_tests(test_${dir} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endforeach()
