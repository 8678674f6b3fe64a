# Writes one man page from a program's own --help text, so that the page
# and the program's usage can never say different things. Run as a script:
#   cmake -DPROGRAM=<exe> -DNAME=<name> -DSECTION=<n> -DSUMMARY=<text>
#         -DEXTRA=<roff file> -DVERSION=<v> -DOUTPUT=<file> -P ManPage.cmake
# The page is NAME (the summary), USAGE (the --help text as it stands,
# escaped for roff), then the hand-written sections of EXTRA (files,
# environment, see also), which say only what --help does not.

foreach(var PROGRAM NAME SECTION SUMMARY EXTRA VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake: ${var} is not set")
  endif()
endforeach()

# A neutral environment: no display, and a home folder that reads as "~"
# wherever the help names a default under it.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME
          QT_QPA_PLATFORM=offscreen HOME=~ ${PROGRAM} --help
  OUTPUT_VARIABLE help
  ERROR_QUIET
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "ManPage.cmake: '${PROGRAM} --help' failed (${status})")
endif()

# The program names itself by the path it was started with; the page by its name.
string(REPLACE "${PROGRAM}" "${NAME}" help "${help}")
# roff: a backslash is \e, a minus sign \-, and a line that starts with a
# dot or an apostrophe would be read as a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\n+$" "" help "${help}")

string(TOUPPER "${NAME}" title)
if(SECTION STREQUAL "8")
  set(manual "System Administration")
else()
  set(manual "Games")
endif()
file(READ ${EXTRA} extra)
string(REPLACE "-" "\\-" name_escaped "${NAME}")
file(WRITE ${OUTPUT}.tmp
  ".\\\" ${NAME}(${SECTION}), made at build time from '${NAME} --help' and\n"
  ".\\\" docs/man/${NAME}.${SECTION}.in; edit those, not this file.\n"
  ".TH \"${title}\" \"${SECTION}\" \"\" \"Vell ${VERSION}\" \"${manual}\"\n"
  ".SH NAME\n${name_escaped} \\- ${SUMMARY}\n"
  ".SH USAGE\n.nf\n${help}\n.fi\n"
  "${extra}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
