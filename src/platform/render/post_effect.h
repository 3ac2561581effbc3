#pragma once

#include "platform/render/material.h"

namespace platform {

// The full-screen pass after the camera: once something has asked for it, the camera renders
// into an offscreen image, and at presentation that image is copied to the screen through the
// material asked for in this frame's after-render hooks (a plain copy when none asked).
class PostEffect {
public:
    // Call from an after-render hook. The material must live until the frame is presented.
    static void Apply(const Material& material) {
        pending_ = &material;
        wanted_ = true;
    }

    // For the renderer backend.
    static const Material* pending() { return pending_; }
    static bool wanted() { return wanted_; }
    static void ClearPending() { pending_ = nullptr; }
    static void Reset() {
        pending_ = nullptr;
        wanted_ = false;
    }

private:
    static inline const Material* pending_ = nullptr;
    static inline bool wanted_ = false;
};

}  // namespace platform
