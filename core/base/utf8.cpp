#include "core/base/utf8.hpp"

#include <cstddef>

namespace core {

std::optional<char32_t> next_code_point(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        value = lead & 0x07u;
    } else {
        text.remove_prefix(1);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
            text.remove_prefix(i);
            return std::nullopt;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    text.remove_prefix(length);
    return value;
}

void append_utf8(std::string& text, char32_t character) {
    const auto byte = [&text](char32_t value) { text.push_back(static_cast<char>(value)); };
    if (character < 0x80) {
        byte(character);
    } else if (character < 0x800) {
        byte(0xC0u | (character >> 6u));
        byte(0x80u | (character & 0x3Fu));
    } else if (character < 0x10000) {
        byte(0xE0u | (character >> 12u));
        byte(0x80u | ((character >> 6u) & 0x3Fu));
        byte(0x80u | (character & 0x3Fu));
    } else {
        byte(0xF0u | (character >> 18u));
        byte(0x80u | ((character >> 12u) & 0x3Fu));
        byte(0x80u | ((character >> 6u) & 0x3Fu));
        byte(0x80u | (character & 0x3Fu));
    }
}

}  // namespace core
