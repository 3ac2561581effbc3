#pragma once

#include "low/base.h"
#include "platform/engine.h"
