#pragma once

#include <platform_backend_gate.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes an RGBA8 image (rows top to bottom) as an RGB PNG. False with a reason on failure.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int32_t width,
              int32_t height, std::string& error);

}  // namespace platform
