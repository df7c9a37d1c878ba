#include "core/entry/non_latin_letters.hpp"

#include <array>
#include <cstdint>

namespace core {

namespace {

// How the case of the letters in a run of code points goes.
enum class Casing : std::uint8_t {
    Lower,
    Upper,
    // Pairs of upper then lower case: the upper one on the even code point.
    EvenUpper,
    // The same, with the upper one on the odd code point.
    OddUpper,
};

struct Run {
    char32_t first;
    char32_t last;
    Casing casing;
};

// In ascending order; the gaps hold signs, marks and digits rather than letters.
constexpr std::array runs = {
    Run{0x0386, 0x0386, Casing::Upper},      // Greek: accented capital alpha
    Run{0x0388, 0x038F, Casing::Upper},      // accented capitals
    Run{0x0390, 0x0390, Casing::Lower},      // accented small iota
    Run{0x0391, 0x03AB, Casing::Upper},      // capitals
    Run{0x03AC, 0x03CE, Casing::Lower},      // small letters
    Run{0x0400, 0x042F, Casing::Upper},      // Cyrillic capitals, the Serbian ones among them
    Run{0x0430, 0x045F, Casing::Lower},      // small letters
    Run{0x0460, 0x0481, Casing::EvenUpper},  // historic letters
    Run{0x048A, 0x04BF, Casing::EvenUpper},  // letters of other languages
    Run{0x04C0, 0x04C0, Casing::Upper},      // palochka
    Run{0x04C1, 0x04CE, Casing::OddUpper},   // the pairs after it
    Run{0x04CF, 0x04CF, Casing::Lower},      // small palochka
    Run{0x04D0, 0x052F, Casing::EvenUpper},  // more letters of other languages
    Run{0x0531, 0x0556, Casing::Upper},      // Armenian capitals
    Run{0x0561, 0x0587, Casing::Lower},      // small letters
    Run{0x05D0, 0x05EA, Casing::Lower},      // Hebrew
    Run{0x0620, 0x064A, Casing::Lower},      // Arabic
    Run{0x0E01, 0x0E30, Casing::Lower},      // Thai consonants and vowels
    Run{0x10D0, 0x10FA, Casing::Lower},      // Georgian
};

}  // namespace

std::optional<LetterCase> non_latin_letter(char32_t character) {
    for (const Run& run : runs) {
        if (character < run.first) {
            return std::nullopt;
        }
        if (character > run.last) {
            continue;
        }
        const bool even = character % 2 == 0;
        switch (run.casing) {
            case Casing::Lower:
                return LetterCase::Lower;
            case Casing::Upper:
                return LetterCase::Upper;
            case Casing::EvenUpper:
                return even ? LetterCase::Upper : LetterCase::Lower;
            case Casing::OddUpper:
                return even ? LetterCase::Lower : LetterCase::Upper;
        }
    }
    return std::nullopt;
}

}  // namespace core
