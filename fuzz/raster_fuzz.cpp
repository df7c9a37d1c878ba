// Lines, boxes and circles with arbitrary floats: nothing may be written outside the picture
// (the address sanitizer watches the picture's array), no conversion may be undefined (the
// undefined-behaviour sanitizer watches), and every call must return promptly (libFuzzer's
// per-input timeout watches).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "display/raster.hpp"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;

    template <class T>
    T take() {
        T value{};
        if (size >= sizeof(T)) {
            std::memcpy(&value, data, sizeof(T));
            data += sizeof(T);
            size -= sizeof(T);
        }
        return value;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static display::Picture picture;
    Reader in{data, size};
    while (in.size > 0) {
        const auto op = in.take<std::uint8_t>();
        const display::PointF from{in.take<float>(), in.take<float>()};
        const display::PointF to{in.take<float>(), in.take<float>()};
        const auto colour = static_cast<std::uint8_t>(op >> 4);
        switch (op % 4) {
            case 0:
                display::draw_line(picture, from, to, colour);
                break;
            case 1:
                display::draw_line(picture, from, to, colour, in.take<std::uint16_t>());
                break;
            case 2:
                display::fill_box(picture, from, to, colour);
                break;
            default:
                display::draw_circle(picture, from.x, from.y, in.take<double>(), colour);
                break;
        }
    }
    return 0;
}
