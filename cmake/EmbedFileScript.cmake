# Run by vell_embed_file() (cmake/EmbedFile.cmake) as
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DFUNCTION=<name> -DHEADER=<header> -P EmbedFileScript.cmake
# Writes OUTPUT: a C++ source whose function FUNCTION returns the bytes of
# INPUT as a std::string_view, declared in HEADER.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line keep the generated source readable in an editor.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# (CMake's regular expressions have no counted repeats: the sixteen are spelt out.)
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}.new
"// Generated at build time from ${name} by cmake/EmbedFileScript.cmake; do not edit.
#include \"${HEADER}\"

namespace vell {

namespace {
// One more byte than the file: a zero after the text.
const unsigned char BYTES[${size} + 1] = {
    ${bytes}0};
} // namespace

std::string_view ${FUNCTION}() {
    return std::string_view(reinterpret_cast<const char*>(BYTES), ${size});
}

} // namespace vell
")
# Touch the source only when it changes, so a rebuild stays quick.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
