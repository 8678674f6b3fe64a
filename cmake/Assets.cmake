# The generated artwork and sounds: the vell-assets generator (tools/assets,
# Qt Gui only, sharing the built-in picture code of src/ui/render) runs at build
# time and writes the themes and the fixed wave files into the program
# folder of the build tree, and the icons beside it. The vell_assets target
# stands for all of it; the install rules ship it with the program.
# Included from Ui.cmake once Qt 6 has been found.

file(GLOB VELL_ASSETS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/*.cpp)
add_executable(vell-assets ${VELL_ASSETS_SOURCES} ${CMAKE_SOURCE_DIR}/src/ui/render/BuiltinPictures.cpp)
target_link_libraries(vell-assets PRIVATE Qt6::Gui)
target_include_directories(vell-assets PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools/assets)
# Not part of the program: the generator needs no moc.
set_target_properties(vell-assets PROPERTIES AUTOMOC OFF AUTORCC OFF)

set(VELL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(VELL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VELL_FIXED_SOUNDS Tick TimeOut Victory YourTurn Connect Disconnect NewGame Surrender)
set(VELL_THEME_SOUNDS PickUp PutDown Add Capture Oi KillMan1 KillMan2 KillMan3 KillMan4
    KillTreeEverywhere KillTreeCoastal KillCastle KillCapital)

set(VELL_ASSET_OUTPUTS
  ${VELL_DATA_DIR}/Themes/Medieval.skn ${VELL_DATA_DIR}/Themes/Medieval.bmp
  ${VELL_DATA_DIR}/Themes/Nordic.skn ${VELL_DATA_DIR}/Themes/Nordic.png)
foreach(theme Medieval Nordic)
  foreach(sound ${VELL_THEME_SOUNDS})
    list(APPEND VELL_ASSET_OUTPUTS ${VELL_DATA_DIR}/Themes/${theme}${sound}.wav)
  endforeach()
endforeach()
foreach(sound ${VELL_FIXED_SOUNDS})
  list(APPEND VELL_ASSET_OUTPUTS ${VELL_DATA_DIR}/${sound}.wav)
endforeach()
foreach(size ${VELL_ICON_SIZES})
  list(APPEND VELL_ASSET_OUTPUTS ${VELL_ICON_DIR}/hicolor/${size}x${size}/apps/vell.png)
endforeach()

add_custom_command(
  OUTPUT ${VELL_ASSET_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:vell-assets> ${VELL_DATA_DIR} --icons ${VELL_ICON_DIR}
  DEPENDS vell-assets
  COMMENT "Drawing the themes and icons, synthesising the sounds"
  VERBATIM)
add_custom_target(vell_assets ALL DEPENDS ${VELL_ASSET_OUTPUTS})
# The data copy must not run at the same time as the generator writes.
add_dependencies(vell_assets vell_data)

# Installed with the program: the data beside the rest of the program's
# shared files, the icon in the hicolor theme, the desktop entry.
include(GNUInstallDirs)
set(VELL_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vell)
install(DIRECTORY ${VELL_DATA_DIR}/Themes DESTINATION ${VELL_INSTALL_DATA_DIR} COMPONENT data)
foreach(sound ${VELL_FIXED_SOUNDS})
  install(FILES ${VELL_DATA_DIR}/${sound}.wav DESTINATION ${VELL_INSTALL_DATA_DIR} COMPONENT data)
endforeach()
install(DIRECTORY ${VELL_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/resources/vell.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
# The hand-written data: languages, help pages, maps.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELL_INSTALL_DATA_DIR} COMPONENT data)
