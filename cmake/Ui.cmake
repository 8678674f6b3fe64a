# The desktop game: Qt 6 Widgets code of src/view, src/shell, src/help and
# the ui/ subfolders of the core folders, built into vell_ui; the vell
# executable; the generated artwork and sounds (Assets.cmake).
find_package(Qt6 COMPONENTS Widgets Multimedia Network QUIET)
if(NOT Qt6_FOUND)
  message(WARNING "Qt 6 not found: the desktop game is not built")
  return()
endif()
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

set(VELL_UI_SOURCES)
foreach(dir view shell help)
  file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
  list(APPEND VELL_UI_SOURCES ${s})
endforeach()
foreach(dir ${VELL_CORE_DIRS})
  file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/ui/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/ui/*.h)
  list(APPEND VELL_UI_SOURCES ${s})
endforeach()
list(FILTER VELL_UI_SOURCES EXCLUDE REGEX "/src/shell/main\\.cpp$")

if(VELL_UI_SOURCES)
  add_library(vell_ui STATIC ${VELL_UI_SOURCES})
  target_link_libraries(vell_ui PUBLIC vell_core Qt6::Widgets Qt6::Multimedia Qt6::Network)
  target_include_directories(vell_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
endif()

include(${CMAKE_SOURCE_DIR}/cmake/Assets.cmake OPTIONAL)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/shell/main.cpp AND TARGET vell_ui)
  add_executable(vell ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
  target_link_libraries(vell PRIVATE vell_ui)
  add_dependencies(vell vell_data)
  if(TARGET vell_assets)
    add_dependencies(vell vell_assets)
  endif()
  install(TARGETS vell RUNTIME DESTINATION bin)
endif()

# Benchmarks of the desktop code, built against vell_ui when Google Benchmark
# is found (the core benchmarks are built by the top-level CMakeLists.txt).
if(VELL_BENCH AND TARGET vell_ui AND EXISTS ${CMAKE_SOURCE_DIR}/bench/RenderBench.cpp)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(RenderBench ${CMAKE_SOURCE_DIR}/bench/RenderBench.cpp)
    target_link_libraries(RenderBench PRIVATE vell_ui benchmark::benchmark)
    target_compile_definitions(RenderBench PRIVATE VELL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_dependencies(RenderBench vell_data)
    if(TARGET vell_assets)
      add_dependencies(RenderBench vell_assets)
    endif()
  endif()
endif()
