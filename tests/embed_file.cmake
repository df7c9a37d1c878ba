# Writes OUTPUT, a C++ source that holds the bytes of INPUT as the array recordings::NAME and its
# length as recordings::NAME_size.
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Lines of 16 bytes, so that the generated file stays readable to tools.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${OUTPUT}.partial "\
// Generated from ${INPUT}; do not edit.
#include <cstddef>

namespace recordings {
extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}_size;
const unsigned char ${NAME}[] = {
${bytes}};
const std::size_t ${NAME}_size = ${size};
}  // namespace recordings
")
file(RENAME ${OUTPUT}.partial ${OUTPUT})
