#pragma once

#include <locale.h>

namespace core {

// The C library's number conversions follow the locale, and any library in the process (an
// input method, a toolkit of the desktop) may set the process's locale from the environment:
// on a desktop that writes a decimal comma, snprintf would then write one and strtof would
// stop at a point. While one of these
// lives, the constructing thread converts in the C locale, whatever the process's locale is or
// becomes, and a setlocale on another thread no longer races with the conversion.
class ScopedCLocale {
  public:
    ScopedCLocale() : previous_(uselocale(c_locale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  private:
    // Made once and kept for the life of the process. Should it fail, the null locale makes
    // uselocale only report the thread's locale and leave it as it is.
    static locale_t c_locale() {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
        return locale;
    }

    locale_t previous_;
};

}  // namespace core
