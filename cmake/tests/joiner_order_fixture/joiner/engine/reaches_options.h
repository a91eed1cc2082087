// The walk reaching up into the options it calls through its hooks.
#pragma once
#include "joiner/options/labels.h"
