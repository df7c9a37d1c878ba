/*
 * Builds a whole PNG in memory from a shot and only then opens the file, so a failed compression
 * touches nothing on disk. The pixels become filter-prefixed rows, zlib packs them into one IDAT
 * chunk, and each chunk gets its length and checksum from put_chunk.
 */
#include "png.hpp"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace e2e {

namespace {

// Most significant byte first, as PNG wants: 640 (0x280) goes out as 00 00 02 80.
void put_u32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// Takes exactly four characters of `tag`. The length counts the body alone, but the checksum
// covers tag and body, hence the joined copy.
void put_chunk(std::vector<unsigned char>& out, const char* tag,
               const std::vector<unsigned char>& body) {
    put_u32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<unsigned char> tagged(tag, tag + 4);
    tagged.insert(tagged.end(), body.begin(), body.end());
    out.insert(out.end(), tagged.begin(), tagged.end());
    put_u32(out,
            static_cast<std::uint32_t>(crc32(0, tagged.data(), static_cast<uInt>(tagged.size()))));
}

}  // namespace

bool write_png(const std::string& path, const Shot& shot) {
    // Each row: filter type 0, then the RGB bytes.
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(shot.height) *
                (1 + 3 * static_cast<std::size_t>(shot.width)));
    for (int y = 0; y < shot.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < shot.width; ++x) {
            const Rgb c = shot.at(x, y);
            raw.insert(raw.end(), {c.red, c.green, c.blue});
        }
    }
    // The bound is the worst case, so compress2 has room for incompressible pixels; it then sets
    // packed_size to the real length.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK) {
        return false;
    }
    packed.resize(packed_size);

    std::vector<unsigned char> header;
    put_u32(header, static_cast<std::uint32_t>(shot.width));
    put_u32(header, static_cast<std::uint32_t>(shot.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", packed);
    put_chunk(file, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closing comes first in the condition, so the file is closed even after a short write, and a
    // failure to flush counts too.
    return std::fclose(out) == 0 && written;
}

}  // namespace e2e
