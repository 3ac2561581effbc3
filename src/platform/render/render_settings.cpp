/*
 * Moves lighting and fog values from a template into the global RenderSettings. ReadFields stores
 * the values in the component and records in a bit mask which keys were present; Apply later
 * copies the marked ones to the globals. Since the globals are shared, the component applied last
 * wins for a field that several of them set, and disabling a component does not restore earlier
 * values.
 */
#include "platform/render/render_settings.h"

#include <string_view>

#include "platform/field_reader.h"

namespace platform {

namespace {

// One bit for each template field, combined in given_. A template with just fog and fogColor gives
// 0x80 | 0x100 = 0x180.
enum Field : uint32_t {
    kSky = 1u << 0,
    kEquator = 1u << 1,
    kGround = 1u << 2,
    kAmbientIntensity = 1u << 3,
    kSunColor = 1u << 4,
    kSunDirection = 1u << 5,
    kSunIntensity = 1u << 6,
    kFog = 1u << 7,
    kFogColor = 1u << 8,
    kFogStart = 1u << 9,
    kFogEnd = 1u << 10,
    kBend = 1u << 11,
};

// Reads a key and marks its bit only when the key is present; otherwise both the value and the
// mask stay as they were.
template <class T>
void ReadGiven(FieldReader& fields, std::string_view key, T& out, uint32_t& given, Field bit) {
    if (fields.Has(key)) {
        fields.Read(key, out);
        given |= bit;
    }
}

}  // namespace

// Repeats the initial values from the class definition, so a changed default has to be changed in
// both places.
void RenderSettings::Reset() {
    ambientSkyColor = {0.62f, 0.76f, 0.95f, 1.0f};
    ambientEquatorColor = {0.80f, 0.86f, 0.92f, 1.0f};
    ambientGroundColor = {0.35f, 0.33f, 0.30f, 1.0f};
    ambientIntensity = 0.5f;
    sunColor = {1.0f, 0.96f, 0.88f, 1.0f};
    sunDirection = {-0.35f, -0.8f, 0.45f};
    sunIntensity = 0.85f;
    fog = true;
    fogColor = {0.80f, 0.86f, 0.92f, 1.0f};
    fogStartDistance = 40.0f;
    fogEndDistance = 140.0f;
    worldBend = 0.0f;
}

void SceneLighting::ReadFields(FieldReader& fields) {
    // Forgets the marks of an earlier read, so they cannot carry over into this one.
    given_ = 0;
    ReadGiven(fields, "ambientSkyColor", ambientSkyColor, given_, kSky);
    ReadGiven(fields, "ambientEquatorColor", ambientEquatorColor, given_, kEquator);
    ReadGiven(fields, "ambientGroundColor", ambientGroundColor, given_, kGround);
    ReadGiven(fields, "ambientIntensity", ambientIntensity, given_, kAmbientIntensity);
    ReadGiven(fields, "sunColor", sunColor, given_, kSunColor);
    ReadGiven(fields, "sunDirection", sunDirection, given_, kSunDirection);
    ReadGiven(fields, "sunIntensity", sunIntensity, given_, kSunIntensity);
    ReadGiven(fields, "fog", fog, given_, kFog);
    ReadGiven(fields, "fogColor", fogColor, given_, kFogColor);
    ReadGiven(fields, "fogStart", fogStart, given_, kFogStart);
    ReadGiven(fields, "fogEnd", fogEnd, given_, kFogEnd);
    ReadGiven(fields, "worldBend", worldBend, given_, kBend);
    // The order is checked only when both ends are given, because a missing one comes from
    // RenderSettings at the time of Apply. Equal distances fail too: 40 and 40 is rejected.
    if ((given_ & kFogStart) && (given_ & kFogEnd) && fogEnd <= fogStart) {
        fields.Fail("fogEnd", "must be greater than fogStart");
    }
}

void SceneLighting::Apply() const {
    // A component added from code (no template) sets everything it holds.
    const uint32_t given = given_ == 0 ? ~0u : given_;
    // Each bit is tested on its own, so a component can change the fog, say, and leave the sun
    // alone.
    if (given & kSky)
        RenderSettings::ambientSkyColor = ambientSkyColor;
    if (given & kEquator)
        RenderSettings::ambientEquatorColor = ambientEquatorColor;
    if (given & kGround)
        RenderSettings::ambientGroundColor = ambientGroundColor;
    if (given & kAmbientIntensity)
        RenderSettings::ambientIntensity = ambientIntensity;
    if (given & kSunColor)
        RenderSettings::sunColor = sunColor;
    if (given & kSunDirection)
        RenderSettings::sunDirection = sunDirection;
    if (given & kSunIntensity)
        RenderSettings::sunIntensity = sunIntensity;
    if (given & kFog)
        RenderSettings::fog = fog;
    if (given & kFogColor)
        RenderSettings::fogColor = fogColor;
    if (given & kFogStart)
        RenderSettings::fogStartDistance = fogStart;
    if (given & kFogEnd)
        RenderSettings::fogEndDistance = fogEnd;
    if (given & kBend)
        RenderSettings::worldBend = worldBend;
}

}  // namespace platform
