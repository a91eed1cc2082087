#pragma once
// Fixture of the layer check: the pure toolkit reaching for the host.
#include "client/operations/operations.h"
