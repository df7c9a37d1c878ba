#include "display/number_syntax.hpp"
