#pragma once

#include "app/main.h"
