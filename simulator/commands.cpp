#include "simulator/commands.hpp"
