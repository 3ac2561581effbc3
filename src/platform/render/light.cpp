/*
 * Reads a lamp's colour, range and intensity, refusing a range of zero or less and a negative
 * intensity, and keeps the render registry in step as the lamp is enabled and disabled.
 */
#include "platform/render/light.h"

#include "platform/field_reader.h"

namespace platform {

void Light::ReadFields(FieldReader& fields) {
    fields.Read("color", color);
    fields.Read("range", range);
    fields.Read("intensity", intensity);
    if (range <= 0.0f) {
        fields.Fail("range", "must be above 0");
    }
    if (intensity < 0.0f) {
        fields.Fail("intensity", "must not be negative");
    }
}

void Light::OnEnabled() {
    RenderRegistry::Instance().Add(*this);
}

void Light::OnDisabled() {
    RenderRegistry::Instance().Remove(*this);
}

}  // namespace platform
