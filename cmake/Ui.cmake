# The desktop game: the Qt 6 Widgets code of src/ui, built into vell_ui; the vell
# executable; the generated artwork and sounds (Assets.cmake).
if(NOT Qt6Widgets_FOUND OR NOT Qt6Multimedia_FOUND OR NOT TARGET vell_platform)
  message(WARNING "Qt 6 not found: the desktop game is not built")
  return()
endif()
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

add_subdirectory(${CMAKE_SOURCE_DIR}/src/ui ${CMAKE_BINARY_DIR}/src/ui)

include(${CMAKE_SOURCE_DIR}/cmake/Assets.cmake OPTIONAL)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/ui/window/main.cpp AND TARGET vell_ui)
  add_executable(vell ${CMAKE_SOURCE_DIR}/src/ui/window/main.cpp)
  target_link_libraries(vell PRIVATE vell_ui)
  add_dependencies(vell vell_data)
  if(TARGET vell_assets)
    add_dependencies(vell vell_assets)
  endif()
  install(TARGETS vell RUNTIME DESTINATION ${VELL_INSTALL_GAMESDIR} COMPONENT game)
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
