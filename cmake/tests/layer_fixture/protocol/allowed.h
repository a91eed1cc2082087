#pragma once
// Fixture of the layer check: an include the table allows.
#include "format/element_header.h"
