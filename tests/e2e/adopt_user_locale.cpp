// Loaded into the program before it starts by one end-to-end run. It takes the user's locale
// from the environment, as an input-method or toolkit library inside a desktop program may do,
// so that the run shows whether the numbers the program prints and reads keep their form when
// the process's locale writes a decimal comma.
#include <clocale>

namespace {

[[gnu::constructor]] void adopt_user_locale() { std::setlocale(LC_ALL, ""); }

}  // namespace
