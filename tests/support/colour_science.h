/*
 * Measures how far apart two colours look, starting from sRGB channels in 0..1. FromBytes scales
 * stored bytes into that range, and Luminance, Simulate and ToLab each undo the sRGB curve before
 * weighting channels, so callers pass encoded colours and never linear ones. Simulate encodes its
 * result again, which lets it feed the contrast and Lab functions directly. The Rgb form of
 * DeltaE2000 chains simulation, Lab conversion and the Lab form; ContrastRatio does no simulation
 * of its own. Nothing here keeps state.
 */
#pragma once

// Colour measures for the pictures the game draws: sRGB to linear light, relative luminance and
// contrast ratio as the web's accessibility guidelines define them, CIELAB under D65, the
// CIEDE2000 difference, and the simulated colour-vision deficiencies of Machado, Oliveira and
// Fernandes (2009) at full severity, applied in linear RGB.

#include <array>
#include <cmath>
#include <cstdint>

namespace colour {

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;  // 0..1
};

struct Lab {
    double l = 0.0, a = 0.0, b = 0.0;
};

inline double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double ToEncoded(double c) {
    // Simulate's matrices can leave the 0..1 range: pure green under protanopia gives a linear red
    // of 1.052583, which is cut to 1, and pure red gives a blue of -0.003882, which becomes 0.
    c = std::fmin(std::fmax(c, 0.0), 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

inline Rgb FromBytes(uint8_t r, uint8_t g, uint8_t b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

inline Rgb Linear(Rgb c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

inline double Luminance(Rgb c) {
    const Rgb l = Linear(c);
    return 0.2126 * l.r + 0.7152 * l.g + 0.0722 * l.b;
}

inline double ContrastRatio(Rgb x, Rgb y) {
    const double a = Luminance(x);
    const double b = Luminance(y);
    // Taking the larger luminance as numerator makes the argument order irrelevant and the result
    // at least 1. The 0.05 also keeps the divisor above zero for black: white on black gives 1.05
    // / 0.05 = 21.
    return (std::fmax(a, b) + 0.05) / (std::fmin(a, b) + 0.05);
}

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
// A new Vision value needs an entry here, a case in NameOf and a matrix in Simulate; without the
// last two it is named "normal" and leaves colours unchanged.
inline constexpr std::array<Vision, 4> kVisions = {Vision::Normal, Vision::Protanopia,
                                                   Vision::Deuteranopia, Vision::Tritanopia};
inline const char* NameOf(Vision v) {
    switch (v) {
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
        default:
            return "normal";
    }
}

// The colour as a viewer with that vision sees it, still sRGB-encoded.
inline Rgb Simulate(Rgb c, Vision v) {
    using M = std::array<double, 9>;
    // Row-major 3x3 matrices, one row per output channel. Each row sums to 1 within rounding, so
    // greys and white stay practically as they were.
    static constexpr M kProtanopia = {0.152286, 1.052583,  -0.204868, 0.114503, 0.786281,
                                      0.099216, -0.003882, -0.048116, 1.051998};
    static constexpr M kDeuteranopia = {0.367322, 0.860646,  -0.227968, 0.280085, 0.672501,
                                        0.047413, -0.011820, 0.042940,  0.968881};
    static constexpr M kTritanopia = {1.255528, -0.076749, -0.178779, -0.078411, 0.930809,
                                      0.147602, 0.004733,  0.691367,  0.303900};
    const M* m = v == Vision::Protanopia     ? &kProtanopia
                 : v == Vision::Deuteranopia ? &kDeuteranopia
                 : v == Vision::Tritanopia   ? &kTritanopia
                                             : nullptr;
    // Normal vision returns the input exactly, with no clamping or rounding from a trip through
    // linear light.
    if (m == nullptr) {
        return c;
    }
    const Rgb l = Linear(c);
    const M& k = *m;
    return {ToEncoded(k[0] * l.r + k[1] * l.g + k[2] * l.b),
            ToEncoded(k[3] * l.r + k[4] * l.g + k[5] * l.b),
            ToEncoded(k[6] * l.r + k[7] * l.g + k[8] * l.b)};
}

inline Lab ToLab(Rgb c) {
    const Rgb l = Linear(c);
    // Dividing by the white point brings white to about 1 on each axis, so it lands near L 100
    // with a and b close to 0.
    const double x = (0.4124 * l.r + 0.3576 * l.g + 0.1805 * l.b) / 0.95047;
    const double y = 0.2126 * l.r + 0.7152 * l.g + 0.0722 * l.b;
    const double z = (0.0193 * l.r + 0.1192 * l.g + 0.9505 * l.b) / 1.08883;
    const auto f = [](double t) {
        // The cube root is too steep near zero, so a straight line takes over there. Both branches
        // give 6/29 at the threshold, and black gives 16/116, which makes L exactly 0 up to
        // rounding.
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIEDE2000 with the parametric factors at 1.
inline double DeltaE2000(Lab p, Lab q) {
    constexpr double kPi = 3.14159265358979323846;
    const auto deg = [](double r) { return r * 180.0 / kPi; };
    const auto rad = [](double d) { return d * kPi / 180.0; };
    const double c1 = std::hypot(p.a, p.b);
    const double c2 = std::hypot(q.a, q.b);
    const double cMean = 0.5 * (c1 + c2);
    const double c7 = std::pow(cMean, 7.0);
    // Stretches the a axis for weak colours: g is 0.5 at zero chroma, about 0.146 at a mean of 25,
    // and fades towards 0 for vivid ones.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p.a;
    const double a2 = (1.0 + g) * q.a;
    const double cp1 = std::hypot(a1, p.b);
    const double cp2 = std::hypot(a2, q.b);
    const auto hue = [&](double b, double a) {
        if (a == 0.0 && b == 0.0) {
            return 0.0;
        }
        const double h = deg(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p.b, a1);
    const double h2 = hue(q.b, a2);
    const double dl = q.l - p.l;
    const double dc = cp2 - cp1;
    double dh = 0.0;
    // A neutral colour has no hue, so the difference stays 0 if either chroma is zero. Otherwise
    // it takes the short way round the circle: hues 350 and 10 give -340, then 20.
    if (cp1 * cp2 != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0) {
            dh -= 360.0;
        } else if (dh < -180.0) {
            dh += 360.0;
        }
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2.0));
    const double lMean = 0.5 * (p.l + q.l);
    const double cpMean = 0.5 * (cp1 + cp2);
    // With one neutral colour the sum is simply the other one's hue, as hue() returns 0 for the
    // neutral.
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0.0) {
        if (std::fabs(h1 - h2) <= 180.0) {
            hMean = 0.5 * (h1 + h2);
        } else {
            // Averages across the 0/360 seam: 350 and 10 give 0, not 180.
            hMean = h1 + h2 < 360.0 ? 0.5 * (h1 + h2 + 360.0) : 0.5 * (h1 + h2 - 360.0);
        }
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hMean - 30.0)) + 0.24 * std::cos(rad(2.0 * hMean)) +
                     0.32 * std::cos(rad(3.0 * hMean + 6.0)) -
                     0.20 * std::cos(rad(4.0 * hMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cp7 = std::pow(cpMean, 7.0);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    // Couples the chroma and hue terms around hue 275, where dTheta peaks at 30; the factor is
    // zero or negative, so it can lower the total.
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    return std::sqrt(std::pow(dl / sl, 2.0) + std::pow(dc / sc, 2.0) + std::pow(dH / sh, 2.0) +
                     rt * (dc / sc) * (dH / sh));
}

inline double DeltaE2000(Rgb x, Rgb y, Vision v) {
    return DeltaE2000(ToLab(Simulate(x, v)), ToLab(Simulate(y, v)));
}

}  // namespace colour
