// Converts an 8x14 console font (PSF version 1, gzip-compressed) into the C++ table of the 256
// glyphs the text grid paints, so that the program carries its font and reads no file when it
// runs. Run by the build: font_embed <font.psf.gz> <output.cpp>
//
// Glyphs are chosen by character, not by their place in the font: every code of the PC
// character set is looked up in the font's Unicode table. Characters the font lacks get a few
// block elements drawn here, and otherwise the font's replacement glyph.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/code_page.hpp"

namespace {

constexpr int glyph_rows = 14;
constexpr std::size_t codes = 256;
using Glyph = std::array<std::uint8_t, glyph_rows>;

struct Font {
    std::vector<Glyph> glyphs;
    // The first glyph the font's table gives for each character.
    std::map<char32_t, std::size_t> glyph_of;
    bool has_table = false;
};

std::optional<std::vector<std::uint8_t>> read_gzip(const char* path) {
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 4096> chunk{};
    for (;;) {
        const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            gzclose(file);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
    gzclose(file);
    return data;
}

// PSF1: magic 36 04, a mode byte, the glyph height; the glyphs one byte per row; then, when
// the mode says so, for each glyph its characters as 16-bit little-endian values, ending in
// FFFF, with FFFE starting sequences of combining characters that stand for no single one.
std::optional<Font> parse_psf1(const std::vector<std::uint8_t>& data, std::string& error) {
    constexpr std::uint8_t mode_512 = 0x01;
    constexpr std::uint8_t mode_table = 0x02;
    constexpr std::uint8_t mode_sequences = 0x04;
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) {
        error = "not a PSF version 1 font";
        return std::nullopt;
    }
    const std::uint8_t mode = data[2];
    if (data[3] != glyph_rows) {
        error = "glyphs are " + std::to_string(data[3]) + " rows high, not 14";
        return std::nullopt;
    }
    const std::size_t count = (mode & mode_512) != 0 ? 512 : 256;
    std::size_t at = 4;
    if (data.size() < at + count * glyph_rows) {
        error = "the font ends inside its glyphs";
        return std::nullopt;
    }
    Font font;
    font.glyphs.resize(count);
    for (Glyph& glyph : font.glyphs) {
        for (auto& row : glyph) {
            row = data[at++];
        }
    }
    if ((mode & (mode_table | mode_sequences)) == 0) {
        return font;
    }
    font.has_table = true;
    std::size_t glyph = 0;
    bool in_sequence = false;
    while (glyph < count && at + 1 < data.size()) {
        const auto value = static_cast<char32_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        if (value == 0xFFFF) {
            ++glyph;
            in_sequence = false;
        } else if (value == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence) {
            font.glyph_of.emplace(value, glyph);
        }
    }
    return font;
}

std::optional<Glyph> font_glyph(const Font& font, char32_t character) {
    const auto found = font.glyph_of.find(character);
    if (found == font.glyph_of.end()) {
        return std::nullopt;
    }
    return font.glyphs[found->second];
}

// Block elements are plain geometry; dark shade is light shade inverted.
std::optional<Glyph> drawn_glyph(const Font& font, char32_t character) {
    Glyph glyph{};
    switch (character) {
        case 0x2580:  // upper half block
            for (int r = 0; r < glyph_rows / 2; ++r) {
                glyph[r] = 0xFF;
            }
            return glyph;
        case 0x2584:  // lower half block
            for (int r = glyph_rows / 2; r < glyph_rows; ++r) {
                glyph[r] = 0xFF;
            }
            return glyph;
        case 0x258C:  // left half block
            glyph.fill(0xF0);
            return glyph;
        case 0x2590:  // right half block
            glyph.fill(0x0F);
            return glyph;
        case 0x2593:  // dark shade
            if (const auto light = font_glyph(font, 0x2591)) {
                for (int r = 0; r < glyph_rows; ++r) {
                    glyph[r] = static_cast<std::uint8_t>(~(*light)[r]);
                }
                return glyph;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::array<Glyph, codes> choose_glyphs(const Font& font) {
    std::array<Glyph, codes> chosen{};
    const Glyph blank{};
    const Glyph replacement = font_glyph(font, 0xFFFD).value_or(blank);
    for (std::size_t code = 1; code < codes; ++code) {
        if (!font.has_table) {
            chosen[code] = font.glyphs[code];
            continue;
        }
        const char32_t character = core::code_page_437[code];
        if (auto glyph = font_glyph(font, character)) {
            chosen[code] = *glyph;
        } else if (auto drawn = drawn_glyph(font, character)) {
            chosen[code] = *drawn;
        } else if (code >= 32 && code < 127) {
            // A font whose table misses ASCII still keeps it in its ASCII places.
            chosen[code] = font.glyphs[code];
        } else {
            chosen[code] = replacement;
        }
    }
    return chosen;
}

std::string source_text(const std::array<Glyph, codes>& glyphs, const char* font_path) {
    std::string out = std::string{"// Generated by font_embed from "}.append(font_path).append(
        "; not to be edited.\n"
        "#include \"core/picture/font.hpp\"\n\n"
        "namespace core {\n\n"
        "extern const std::array<Glyph, 256> font_glyphs;\n"
        "const std::array<Glyph, 256> font_glyphs = {{\n");
    for (std::size_t code = 0; code < codes; ++code) {
        out += "    {{";
        for (int r = 0; r < glyph_rows; ++r) {
            std::array<char, 8> hex{};
            std::snprintf(hex.data(), hex.size(), "0x%02X", glyphs[code][r]);
            out += hex.data();
            if (r + 1 < glyph_rows) {
                out += ", ";
            }
        }
        out += "}},  // " + std::to_string(code) + "\n";
    }
    out += "}};\n\n}  // namespace core\n";
    return out;
}

bool write_file(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_embed <font.psf.gz> <output.cpp>\n");
        return 2;
    }
    const auto data = read_gzip(argv[1]);
    if (!data) {
        std::fprintf(stderr, "font_embed: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string error;
    const auto font = parse_psf1(*data, error);
    if (!font) {
        std::fprintf(stderr, "font_embed: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!write_file(argv[2], source_text(choose_glyphs(*font), argv[1]))) {
        std::fprintf(stderr, "font_embed: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
