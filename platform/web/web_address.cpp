/*
 * Converts between plain bytes and their percent-escaped form, one byte at a time. Decoding gives
 * up at the first malformed escape, while encoding accepts every byte, and decoding its result
 * gives the input back.
 */
#include "platform/web/web_address.hpp"

namespace web {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// What an address's fragment holds as it is and every browser leaves so.
bool kept_as_it_is(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == ',';
}

}  // namespace

std::optional<std::string> decode_address_answers(std::string_view escaped) {
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            text += escaped[i];
            continue;
        }
        // An escape takes three characters: a text ending in "%4" leaves two and is refused.
        if (escaped.size() - i < 3) {
            return std::nullopt;
        }
        const int high = hex_value(escaped[i + 1]);
        const int low = hex_value(escaped[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For "%2C" this is 2 * 16 + 12 = 44, the comma.
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return text;
}

std::string encode_address_answers(std::string_view answers) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : answers) {
        if (kept_as_it_is(c)) {
            text += c;
        } else {
            // Unsigned, so that a byte above 127 gives table indexes from 0 to 15: 0xC4 becomes
            // "%C4".
            const auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += digits[byte >> 4U];
            text += digits[byte & 15U];
        }
    }
    return text;
}

}  // namespace web
