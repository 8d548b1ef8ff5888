#include "sheet_fixtures.hpp"
