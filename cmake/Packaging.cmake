# What an installed copy holds beyond the programs, and the Debian packages
# CPack makes of it (`./setup.sh package`, or `cpack -G DEB` in build/):
#   vell-data    the data every program folder is filled from (/usr/share/vell)
#   vell         the desktop game, its menu entry, icons and AppStream metainfo
#   vell-tool    the command-line companion (also the server's admin client)
#   vell-server  the permanent server, its systemd unit and system user
#   vell-lobby   the lobby service, its systemd units and system user
# Each program installs into its component; README.md ("Packages") says why
# the split is made this way. The man pages are made at build time from each
# program's --help (ManPage.cmake), so that the two cannot disagree.

include(GNUInstallDirs)

# Where the AppStream metainfo points for the screenshots of docs/ and the
# home page: the project's published web space.
set(VELL_HOMEPAGE "https://vell.invalid" CACHE STRING "Home page named in the AppStream metainfo")
set(VELL_SCREENSHOT_URL "${VELL_HOMEPAGE}/docs" CACHE STRING
    "Web folder holding the screenshots of docs/, for the AppStream metainfo")
set(VELL_APPSTREAM_ID "org.vellgame.Vell")
set(VELL_PACKAGE_MAINTAINER "Vell maintainers <maintainers@vell.invalid>" CACHE STRING
    "Maintainer field of the Debian packages")

# ---- man pages -----------------------------------------------------------
set(VELL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
add_custom_target(vell_man ALL)
# vell_man_page(<target> <section> <component> <summary>)
# The pages run the programs at build time: not in a sanitizer build (which
# is never packaged, and whose leak report at exit would fail the build) nor
# when cross-compiling.
function(vell_man_page target section component summary)
  if(NOT TARGET ${target} OR VELL_SANITIZE OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${target}.${section}.in)
  set(page ${VELL_MAN_DIR}/${target}.${section})
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELL_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target}
            -DSECTION=${section} -DSUMMARY=${summary} -DEXTRA=${source}
            -DVERSION=${PROJECT_VERSION} -DOUTPUT=${page} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    # Debian wants man pages compressed, without a time stamp in the file.
    COMMAND gzip -n -9 -f -k ${page}
    DEPENDS ${target} ${source} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the man page ${target}(${section}) from ${target} --help"
    VERBATIM)
  add_custom_target(vell_man_${target} DEPENDS ${page}.gz)
  add_dependencies(vell_man vell_man_${target})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

vell_man_page(vell 6 game "turn-based strategy on an island of hexagons")
vell_man_page(vell-tool 6 tool "islands, headless games and file checks of Vell on the command line")
vell_man_page(vell-server 6 server "permanent server of Vell network games")
vell_man_page(vell-lobby 8 lobby "Internet lobby service of Vell")

# ---- desktop integration -------------------------------------------------
if(TARGET vell)
  configure_file(${CMAKE_SOURCE_DIR}/resources/vell.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/${VELL_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${VELL_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
endif()

# The desktop entry and the metainfo are checked by the test suite when the
# checkers are installed (desktop-file-utils, appstream): quick, no network.
if(VELL_TESTS AND TARGET vell)
  find_program(VELL_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(VELL_APPSTREAMCLI appstreamcli)
  if(VELL_DESKTOP_FILE_VALIDATE)
    add_test(NAME Packaging.DesktopEntryIsValid
             COMMAND ${VELL_DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/resources/vell.desktop)
  endif()
  if(VELL_APPSTREAMCLI)
    add_test(NAME Packaging.MetainfoIsValid
             COMMAND ${VELL_APPSTREAMCLI} validate --no-net
                     ${CMAKE_BINARY_DIR}/${VELL_APPSTREAM_ID}.metainfo.xml)
  endif()
endif()

# ---- services --------------------------------------------------------------
# systemd's folders of a Debian system (the prefix /usr, as `./setup.sh
# package` configures it); elsewhere under the install prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(VELL_UNIT_DIR /lib/systemd/system)
else()
  set(VELL_UNIT_DIR lib/systemd/system)
endif()
set(VELL_SYSUSERS_DIR lib/sysusers.d)
set(VELL_GAMES_BINDIR ${CMAKE_INSTALL_PREFIX}/${VELL_INSTALL_GAMESDIR})
set(VELL_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
foreach(unit vell-server vell-lobby vell-lobby@)
  configure_file(${CMAKE_SOURCE_DIR}/deploy/${unit}.service.in ${CMAKE_BINARY_DIR}/deploy/${unit}.service
                 @ONLY)
endforeach()
if(TARGET vell-server)
  install(FILES ${CMAKE_BINARY_DIR}/deploy/vell-server.service DESTINATION ${VELL_UNIT_DIR}
          COMPONENT server)
  install(FILES ${CMAKE_SOURCE_DIR}/deploy/sysusers/vell-server.conf DESTINATION ${VELL_SYSUSERS_DIR}
          COMPONENT server)
endif()
if(TARGET vell-lobby)
  install(FILES ${CMAKE_BINARY_DIR}/deploy/vell-lobby.service
                ${CMAKE_BINARY_DIR}/deploy/vell-lobby@.service
          DESTINATION ${VELL_UNIT_DIR} COMPONENT lobby)
  install(FILES ${CMAKE_SOURCE_DIR}/deploy/sysusers/vell-lobby.conf DESTINATION ${VELL_SYSUSERS_DIR}
          COMPONENT lobby)
  install(FILES ${CMAKE_SOURCE_DIR}/deploy/debian/vell-lobby.default DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default
          RENAME vell-lobby COMPONENT lobby)
  install(FILES ${CMAKE_SOURCE_DIR}/deploy/nginx/vell-lobby.conf
                ${CMAKE_SOURCE_DIR}/deploy/nginx/vell-lobby-locations.conf
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vell-lobby/examples/nginx COMPONENT lobby)
endif()

# ---- Debian packages -------------------------------------------------------
set(VELL_PACKAGES data game tool server lobby)
set(VELL_PACKAGE_NAME_data vell-data)
set(VELL_PACKAGE_NAME_game vell)
set(VELL_PACKAGE_NAME_tool vell-tool)
set(VELL_PACKAGE_NAME_server vell-server)
set(VELL_PACKAGE_NAME_lobby vell-lobby)

# Every package carries its copyright file and the Debian changelog.
set(VELL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/deploy/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${VELL_CHANGELOG_GZ}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/deploy/debian/changelog > ${VELL_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/deploy/debian/changelog)
add_custom_target(vell_changelog ALL DEPENDS ${VELL_CHANGELOG_GZ})
foreach(component ${VELL_PACKAGES})
  set(name ${VELL_PACKAGE_NAME_${component}})
  install(FILES ${CMAKE_SOURCE_DIR}/deploy/debian/copyright ${VELL_CHANGELOG_GZ}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${component})
endforeach()

# The maintainer scripts of the two services.
foreach(component server lobby)
  set(PACKAGE ${VELL_PACKAGE_NAME_${component}})
  if(component STREQUAL server)
    set(GECOS "Vell game server")
  else()
    set(GECOS "Vell lobby")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/deploy/${PACKAGE})
  foreach(script postinst prerm postrm)
    configure_file(${CMAKE_SOURCE_DIR}/deploy/debian/service.${script}.in ${dir}/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(VELL_CONTROL_EXTRA_${component} ${dir}/postinst ${dir}/prerm ${dir}/postrm)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/deploy/debian/vell-lobby.conffiles
               ${CMAKE_BINARY_DIR}/deploy/vell-lobby/conffiles COPYONLY)
list(APPEND VELL_CONTROL_EXTRA_lobby ${CMAKE_BINARY_DIR}/deploy/vell-lobby/conffiles)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vell)
set(CPACK_PACKAGE_VENDOR "The Vell developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${VELL_PACKAGES})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(vell_version_dep "(= ${PROJECT_VERSION}-1)")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME vell-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DATA_DESCRIPTION "turn-based hex strategy game - data
Vell is a turn-based strategy game for two to six sides on an island of
hexagons.

This package holds the data every Vell program folder is filled from:
language files, themes with their pictures and sounds, the sound files,
maps and help pages.")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME vell)
# The platform plugin of X11 (Wayland's is recommended) is a plugin, which
# the shared-library scan cannot see; the media backends ship inside
# libqt6multimedia6, which it does see. The board's text is drawn in
# Liberation Sans where it is installed.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "vell-data ${vell_version_dep}, vell-tool ${vell_version_dep}, qt6-qpa-plugins")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation")
set(CPACK_COMPONENT_GAME_DESCRIPTION "turn-based hex strategy game
Vell is a turn-based strategy game for two to six sides on an island of
hexagons. Provinces earn coins and pay their men; buy men and castles,
move and combine them, and capture the land of your neighbours until you
own the whole island. Computer players at four levels, network games with
chat and an Internet lobby, a map editor, themes and a tutorial.

This package holds the desktop game.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME vell-tool)
set(CPACK_COMPONENT_TOOL_DESCRIPTION "turn-based hex strategy game - command-line companion
Vell is a turn-based strategy game for two to six sides on an island of
hexagons.

vell-tool prints islands and share-outs, plays headless games of computer
players, summarises saved games, checks language files, joins network
games as a computer player and operates a running vell-server through its
admin socket (status, metrics, kick, ban, ...).")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vell-server)
# adduser makes the system user where systemd-sysusers is missing.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "vell-data ${vell_version_dep}, adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "vell-tool ${vell_version_dep}, systemd")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${VELL_CONTROL_EXTRA_server})
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "turn-based hex strategy game - permanent server
Vell is a turn-based strategy game for two to six sides on an island of
hexagons.

vell-server hosts network games without a window: players join with the
desktop game and the computer plays the colours nobody joined for. It comes
with a hardened systemd unit running as its own system user, and answers
its metrics in the Prometheus text format over its admin socket.")

set(CPACK_DEBIAN_LOBBY_PACKAGE_NAME vell-lobby)
set(CPACK_DEBIAN_LOBBY_PACKAGE_SECTION net)
# The Qt SQL drivers are plugins, which shlibdeps cannot see.
set(CPACK_DEBIAN_LOBBY_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, adduser")
set(CPACK_DEBIAN_LOBBY_PACKAGE_RECOMMENDS "systemd")
set(CPACK_DEBIAN_LOBBY_PACKAGE_SUGGESTS "nginx, postgresql")
set(CPACK_DEBIAN_LOBBY_PACKAGE_CONTROL_EXTRA ${VELL_CONTROL_EXTRA_lobby})
set(CPACK_DEBIAN_LOBBY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_LOBBY_DESCRIPTION "turn-based hex strategy game - Internet lobby service
Vell is a turn-based strategy game for two to six sides on an island of
hexagons.

vell-lobby lists the public network games of Vell for the game's clients
and for browsers, keeping the list in SQLite or, for several nodes behind
nginx, in PostgreSQL. It comes with hardened systemd units running as its
own system user and answers its metrics in the Prometheus text format at
GET /metrics.")

include(CPack)
