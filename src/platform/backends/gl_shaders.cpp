#include "platform/backends/gl_shaders.h"

namespace platform::gl_shaders {

std::string Compose(bool gles, std::string_view defines, std::string_view body) {
    std::string source = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              : "#version 330 core\n";
    source += defines;
    source += body;
    return source;
}

// The colour grade of the post pass, folded into the scene's own shaders. Tint, saturation and
// contrast are an affine map of a pixel's colour, so they commute with interpolation, fog and
// alpha blending: vertices can be graded instead of pixels, and light added on top takes only
// the linear part. The renderer hands the map over as three rows (matrix row, offset); with the
// grade off they are the identity. The vignette scales whole pixels and is applied per pixel.
const std::string_view kGradeFunctions = R"(
uniform vec4 uGradeRed;
uniform vec4 uGradeGreen;
uniform vec4 uGradeBlue;

vec3 GradeLight(vec3 c) {
    return vec3(dot(uGradeRed.xyz, c), dot(uGradeGreen.xyz, c), dot(uGradeBlue.xyz, c));
}

vec3 GradeColor(vec3 c) {
    return GradeLight(c) + vec3(uGradeRed.w, uGradeGreen.w, uGradeBlue.w);
}
)";

// 1 - strength * 2 * |d|^2 with d the pixel's offset from the centre in fractions of the
// viewport, that is 1 - strength / 2 * |ndc|^2. The position comes as the clip coordinates
// x, y, w interpolated from the vertices (a software rasteriser makes gl_FragCoord dear);
// uVignetteScale is strength / 2, zero without a vignette.
const std::string_view kVignetteFunction = R"(
uniform float uVignetteScale;

float Vignette(vec3 clip) {
    vec2 ndc = clip.xy / clip.z;
    return 1.0 - uVignetteScale * dot(ndc, ndc);
}
)";

// Where a world point lands and how much fog covers it: the world bends down ahead of the
// camera by uBend times the squared distance ahead; fog is linear in the distance.
const std::string_view kPlacementFunctions = R"(
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uBendForward;
uniform float uBend;
uniform vec3 uFog;  // start, 1 / (end - start), 1 when on

float FogFactor(vec3 toEye) {
    return uFog.z > 0.5 ? clamp(1.0 - (length(toEye) - uFog.x) * uFog.y, 0.0, 1.0) : 1.0;
}

vec3 Bend(vec3 world, vec3 toEye) {
    float ahead = max(dot(-toEye, uBendForward), 0.0);
    return vec3(world.x, world.y - uBend * ahead * ahead, world.z);
}
)";

// Sunlight and the three-colour ambient light of the scene.
const std::string_view kLightingFunctions = R"(
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;

vec3 Ambient(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                      : mix(uAmbientEquator, uAmbientGround, -n.y);
}
)";

const std::string_view kMeshVertex = R"(
uniform vec3 uFogColor;  // already graded

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aTint;

out vec4 vColor;
out float vFog;
out vec3 vNormal;
out vec3 vToEye;
out vec3 vClip;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x);
    vec3 c1 = vec3(aRow0.y, aRow1.y, aRow2.y);
    vec3 c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
    // Cofactor matrix: normals stay perpendicular under non-uniform scale.
    vec3 n = cross(c1, c2) * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z;
    n = normalize(n * (dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0));

    vec3 toEye = uCameraPosition - world;
    vFog = FogFactor(toEye);
    gl_Position = uViewProjection * vec4(Bend(world, toEye), 1.0);
    vClip = gl_Position.xyw;

    vec4 base = aColor * aTint;
    // Colours lit per vertex take their fog here too: across a face of one colour the mix is
    // linear in the fog factor, so interpolating the mixed colour gives the same pixels.
    if (kMode == 0) {
        vec3 lit = GradeColor(base.rgb * (Ambient(n) + uSunColor * max(dot(n, uToSun), 0.0)));
        vColor = vec4(mix(uFogColor, lit, vFog), base.a);
    } else if (kMode == 1) {
        vColor = vec4(mix(uFogColor, GradeColor(base.rgb), vFog), base.a);
    } else {
        vColor = base;  // lit per pixel, graded and fogged there
    }
    vNormal = n;
    vToEye = toEye;
}
)";

const std::string_view kMeshFragment = R"(
uniform vec3 uFogColor;  // already graded

in vec4 vColor;
in float vFog;
in vec3 vNormal;
in vec3 vToEye;
in vec3 vClip;
out vec4 fragColor;

void main() {
    vec3 color = vColor.rgb;
    if (kMode == 2) {
        // Car paint: diffuse, a tight highlight and a touch of sky at grazing angles. The
        // powers are products: a software rasteriser pays dearly for pow().
        vec3 n = normalize(vNormal);
        vec3 v = normalize(vToEye);
        vec3 diffuse = color * (Ambient(n) + uSunColor * max(dot(n, uToSun), 0.0));
        float h = max(dot(n, normalize(uToSun + v)), 0.0);
        float h2 = h * h;
        float h4 = h2 * h2;
        float h8 = h4 * h4;
        float h16 = h8 * h8;
        float highlight = h16 * h16 * h8;  // h^40
        float r = 1.0 - max(dot(n, v), 0.0);
        r *= r;
        float rim = r * r;  // r^4
        color = GradeColor(diffuse + uSunColor * (0.55 * highlight) + uAmbientSky * (0.3 * rim));
        color = mix(uFogColor, color, vFog);
    }
    fragColor = vec4(color * Vignette(vClip), vColor.a);
}
)";

const std::string_view kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aUvShape;
layout(location = 2) in vec4 aColor;

uniform float uAdditive;

out vec2 vUv;
out float vShape;
out vec4 vColor;
out float vFog;
out vec3 vClip;

void main() {
    vec3 toEye = uCameraPosition - aPosition;
    vFog = FogFactor(toEye);
    gl_Position = uViewProjection * vec4(Bend(aPosition, toEye), 1.0);
    vClip = gl_Position.xyw;
    vUv = aUvShape.xy;
    vShape = aUvShape.z;
    vColor = vec4(uAdditive > 0.5 ? GradeLight(aColor.rgb) : GradeColor(aColor.rgb), aColor.a);
}
)";

const std::string_view kSpriteFragment = R"(
uniform vec3 uFogColor;  // already graded
uniform float uAdditive;

in vec2 vUv;
in float vShape;
in vec4 vColor;
in float vFog;
in vec3 vClip;
out vec4 fragColor;

void main() {
    float r = length(vUv * 2.0 - 1.0);
    int shape = int(vShape + 0.5);
    float coverage;
    if (shape == 0) {
        float falloff = clamp(1.0 - r, 0.0, 1.0);
        coverage = falloff * falloff + 0.8 * (1.0 - smoothstep(0.1, 0.3, r));
    } else if (shape == 1) {
        coverage = 1.0 - smoothstep(0.85, 1.0, r);
    } else if (shape == 2) {
        coverage = 1.0;
    } else {
        coverage = 1.0 - smoothstep(0.15, 1.0, r);
    }
    float alpha = clamp(vColor.a, 0.0, 1.0) * min(coverage, 1.0);
    if (alpha <= 0.002) {
        discard;
    }
    if (uAdditive > 0.5) {
        fragColor = vec4(vColor.rgb * (alpha * vFog * Vignette(vClip)), 0.0);
    } else {
        fragColor = vec4(mix(uFogColor, vColor.rgb, vFog) * Vignette(vClip), alpha);
    }
}
)";

// A strip from the horizon line to the top of the screen; below the horizon the clear colour
// (the fog colour) already shows what the sky would. The strip is a grid of kSkyColumns x
// kSkyRows cells (constants the renderer defines), its rows closer together near the horizon
// where the colour changes fastest. The colour is found per corner: between corners it strays
// by less than a step of 8-bit colour, and a pixel pays only for interpolation. The colours
// come graded: the grade is affine, so it commutes with the mixing.
const std::string_view kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform float uSkyBottom;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
out vec3 vColor;
out vec3 vClip;
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;  // two triangles: 0 1 2, 0 2 3 of the cell's corners
    int column = cell - (cell / kSkyColumns) * kSkyColumns + (corner == 1 || corner == 2 ||
                                                               corner == 4 ? 1 : 0);
    int row = cell / kSkyColumns + (corner == 2 || corner == 4 || corner == 5 ? 1 : 0);
    float across = float(row) / float(kSkyRows);
    vec2 ndc = vec2(float(column) / float(kSkyColumns) * 2.0 - 1.0,
                    mix(uSkyBottom, 1.0, across * across));
    vec4 far = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float elevation = max(direction.y, 0.0);
    vec3 sky = mix(uHorizon, uZenith, pow(min(elevation * 1.8, 1.0), 0.75));
    // Meets the fogged ground without a seam.
    vColor = mix(uFogColor, sky, smoothstep(0.0, 0.1, direction.y));
    vClip = vec3(ndc, 1.0);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const std::string_view kSkyFragment = R"(
in vec3 vColor;
in vec3 vClip;
out vec4 fragColor;

void main() {
    fragColor = vec4(vColor * Vignette(vClip), 1.0);
}
)";

const std::string_view kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const std::string_view kCopyFragment = R"(
uniform sampler2D uImage;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = vec4(texelFetch(uImage, ivec2(gl_FragCoord.xy), 0).rgb, 1.0);
}
)";

const std::string_view kGradeFragment = R"(
uniform sampler2D uImage;
uniform vec4 uTint;
uniform float uSaturation;
uniform float uContrast;
uniform float uVignette;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec3 c = texelFetch(uImage, ivec2(gl_FragCoord.xy), 0).rgb * uTint.rgb;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, uSaturation);
    c = (c - 0.5) * uContrast + 0.5;
    vec2 d = vUv - 0.5;
    c *= 1.0 - uVignette * 2.0 * dot(d, d);
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

const std::string_view kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform float uUiDepth;  // 0 for the UI itself; the near plane where it hides the scene
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                       uUiDepth, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// The flattened veil under a menu: a plain colour, no texel to fetch.
const std::string_view kUiSolidFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const std::string_view kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace platform::gl_shaders
