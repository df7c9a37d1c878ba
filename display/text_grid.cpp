#include "display/text_grid.hpp"
