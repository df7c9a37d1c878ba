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
    // The range the byte after the lead must lie in. Narrower than every continuation byte
    // after E0, ED, F0 and F4: an overlong form, a surrogate or a value past U+10FFFF would
    // otherwise decode, and the same character would have more than one spelling.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) {
            second_low = 0xA0;
        } else if (lead == 0xED) {
            second_high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) {
            second_low = 0x90;
        } else if (lead == 0xF4) {
            second_high = 0x8F;
        }
    } else {
        text.remove_prefix(1);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Only the view's own bytes: what follows its end in memory is not part of the text.
        if (i >= text.size()) {
            text.remove_prefix(i);
            return std::nullopt;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char low = i == 1 ? second_low : 0x80;
        const unsigned char high = i == 1 ? second_high : 0xBF;
        if (byte < low || byte > high) {
            text.remove_prefix(i);
            return std::nullopt;
        }
        value = (value << 6) | (byte & 0x3Fu);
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
