#include "display/line_entry.hpp"
