# Builds the bytes of a file into a library: vell_embed_file() generates, at
# build time and again whenever the file changes, a C++ source in the build
# folder that defines `std::string_view <function>()` in namespace vell
# returning the file's bytes, and adds it to the target. Used for the
# built-in English texts (the last fallback when no language file can be
# read); the fuzz project includes it too.
#
#   vell_embed_file(<target> <input file> <function name> <header to include>)

set(VELL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFileScript.cmake)

function(vell_embed_file target input function header)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/${function}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DFUNCTION=${function}
            -DHEADER=${header} -P ${VELL_EMBED_SCRIPT}
    DEPENDS ${input} ${VELL_EMBED_SCRIPT}
    COMMENT "Building ${input} into ${function}()"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
