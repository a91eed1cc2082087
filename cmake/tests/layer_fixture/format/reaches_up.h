#pragma once
// Fixture of the layer check: the ground floor reaching up.
#include "joiner/run_config.h"
