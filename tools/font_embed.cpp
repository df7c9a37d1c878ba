// TODO: convert the console font. Writes an empty glyph table for now.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        return 1;
    }
    std::fputs("#include \"display/font.hpp\"\nnamespace display {\nextern const std::array<Glyph, 256> font_glyphs;\nconst std::array<Glyph, 256> font_glyphs{};\n}\n", out);
    std::fclose(out);
    return 0;
}
