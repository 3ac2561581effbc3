/*
 * Turns a JSON recipe of shapes into texels. The constructor checks the recipe and converts each
 * entry into a Shape in design units: geometry first, then paint, then bounds, which depend on
 * both. Painting samples each pixel at its centre, asks the shapes near it for a signed distance,
 * turns that into antialiased coverage and blends in list order, so later shapes lie on top. A
 * last step spreads colour into transparent texels. Paint also raises the texture's version, which
 * PaintTexels leaves to its caller.
 */
#include "platform/ui/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/content_loader.h"
#include "platform/ui/ui_color.h"

namespace platform {

namespace {

// Stars have no kind of their own; ReadStar stores them as polygons.
enum class Kind : uint8_t { Rect, Circle, Polygon, Line, Arc };

// Squared, so that the nearest of many segments takes one square root: the root of the
// least square is the least root, to the last bit.
float SegmentDistance2(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    const float length2 = glm::dot(ba, ba);
    // Clamping keeps the nearest point on the segment, and a segment of zero length counts as the
    // point a. From (0, 0) to (10, 0) with p = (13, 4), t is cut from 1.3 to 1, the offset is (3,
    // 4) and the result 25.
    const float t = length2 > 0.0f ? std::clamp(glm::dot(pa, ba) / length2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 off = pa - ba * t;
    return glm::dot(off, off);
}

// Distance to a box along the segment, as wide as width, with flat ends.
float ButtSegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width) {
    const glm::vec2 axis = b - a;
    const float length = glm::length(axis);
    // Without a length there is no direction to normalise, so the segment becomes a disc as wide
    // as the line.
    if (length <= 0.0f) {
        return glm::length(p - a) - width * 0.5f;
    }
    const glm::vec2 along = axis / length;
    const glm::vec2 across(-along.y, along.x);
    // The point in the segment's own frame, with the origin at its middle, which reduces the
    // problem to a box aligned with the axes.
    const glm::vec2 local(glm::dot(p - a, along) - length * 0.5f, glm::dot(p - a, across));
    const glm::vec2 q = glm::abs(local) - glm::vec2(length * 0.5f, width * 0.5f);
    // The first term is the distance from outside and the second the negative depth inside; one of
    // them is always zero. With q = (3, 4) the result is 5, with q = (-1, -2) it is -1.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

float RoundedBoxDistance(glm::vec2 p, glm::vec2 center, glm::vec2 half, float radius) {
    // A radius larger than half the shorter side would turn the inner box inside out, so it is
    // cut: half sizes (10, 4) with radius 9 give 4, a box with fully round ends.
    radius = std::min(radius, std::min(half.x, half.y));
    // Measures to a box smaller by the radius on each side; taking the radius off the distance at
    // the end grows it back with round corners.
    const glm::vec2 q = glm::abs(p - center) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& points) {
    float nearest2 = std::numeric_limits<float>::max();
    bool inside = false;
    const size_t count = points.size();
    // j starts at the last corner, so the edge that closes the polygon is included without
    // repeating the first point in the list.
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const glm::vec2 a = points[j];
        const glm::vec2 b = points[i];
        nearest2 = std::min(nearest2, SegmentDistance2(p, a, b));
        // Each edge crossed by a ray from p towards greater x flips inside, so an odd number of
        // crossings means p is within. The first test passes only when the edge's ends lie on
        // different sides of p.y, which also keeps a.y - b.y from being zero in the division.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) {
            inside = !inside;
        }
    }
    const float nearest = std::sqrt(nearest2);
    return inside ? -nearest : nearest;
}

// A ramp one pixel wide centred on the edge: half covered at distance 0, full half a pixel inside,
// none half a pixel outside. At 2 pixels per unit, a distance of 0.1 gives 0.5 - 0.2 = 0.3.
float Coverage(float distance, float pixelsPerUnit) {
    return std::clamp(0.5f - distance * pixelsPerUnit, 0.0f, 1.0f);
}

glm::vec2 ReadPoint(const JsonReader& value) {
    return value.As<glm::vec2>();
}

// Demands the exact count, so callers index the result without checking its size.
std::vector<float> ReadNumbers(const JsonReader& value, size_t count) {
    if (value.size() != count) {
        value.Fail("expected " + std::to_string(count) + " numbers");
    }
    std::vector<float> numbers;
    for (size_t i = 0; i < count; ++i) {
        numbers.push_back(value[i].As<float>());
    }
    return numbers;
}

glm::vec4 ReadColor(const JsonReader& value) {
    glm::vec4 color(1.0f);
    if (!ParseHexColor(value.As<std::string>(), color)) {
        value.Fail("expected a colour like \"#ff8800\" or \"#ff880080\"");
    }
    return color;
}

}  // namespace

// One shape in design units, with y growing down the rows of the texture. Which geometry fields
// mean something depends on kind; radius, for instance, is the corner radius of a rectangle but
// the whole radius of a circle or an arc.
struct IconPainter::Shape {
    Kind kind = Kind::Rect;
    std::vector<glm::vec2> points;  // polygon corners or line points
    glm::vec2 center{0.0f};
    glm::vec2 half{0.0f};
    float radius = 0.0f;
    float from = 0.0f;  // arc, radians
    float to = 0.0f;
    float width = 0.0f;  // lines and arcs
    bool roundCaps = true;
    bool filled = false;
    bool stroked = false;
    glm::vec4 fill{0.0f};
    glm::vec4 stroke{0.0f};
    float strokeWidth = 0.0f;
    glm::vec2 boundsMin{0.0f};
    glm::vec2 boundsMax{0.0f};

    // Signed distance to the shape's outline (negative inside) or, for lines and arcs, to
    // their middle line.
    float Distance(glm::vec2 p) const {
        switch (kind) {
            case Kind::Rect:
                return RoundedBoxDistance(p, center, half, radius);
            case Kind::Circle:
                return glm::length(p - center) - radius;
            case Kind::Polygon:
                return PolygonDistance(p, points);
            case Kind::Line: {
                // Distance to the nearest segment less half the width: this rounds both the ends
                // and the joints, and makes the result negative within the ink, so for lines and
                // arcs the value already refers to the edge of the stroke.
                if (roundCaps) {
                    float nearest2 = std::numeric_limits<float>::max();
                    for (size_t i = 1; i < points.size(); ++i) {
                        nearest2 =
                            std::min(nearest2, SegmentDistance2(p, points[i - 1], points[i]));
                    }
                    return std::sqrt(nearest2) - width * 0.5f;
                }
                // With flat ends each segment is a box of its own and the line is their union.
                float nearest = std::numeric_limits<float>::max();
                for (size_t i = 1; i < points.size(); ++i) {
                    nearest =
                        std::min(nearest, ButtSegmentDistance(p, points[i - 1], points[i], width));
                }
                return nearest;
            }
            case Kind::Arc: {
                const glm::vec2 d = p - center;
                float angle = std::atan2(d.y, d.x);
                const float turn = 2.0f * std::numbers::pi_v<float>;
                // atan2 answers between -π and π while from and to may lie outside that, so the
                // angle is moved by whole turns into the turn that starts at from. For an arc from
                // 270° to 450°, a point straight to the right has angle 0, becomes 360° and is
                // found within the sweep.
                while (angle < from) {
                    angle += turn;
                }
                while (angle > from + turn) {
                    angle -= turn;
                }
                if (angle <= to) {
                    return std::abs(glm::length(d) - radius) - width * 0.5f;
                }
                // Beyond the sweep the nearest part of the arc is one of its two ends, which gives
                // them round caps.
                const glm::vec2 start = center + radius * glm::vec2(std::cos(from), std::sin(from));
                const glm::vec2 end = center + radius * glm::vec2(std::cos(to), std::sin(to));
                return std::min(glm::length(p - start), glm::length(p - end)) - width * 0.5f;
            }
        }
        return std::numeric_limits<float>::max();
    }
};

// Defaulted here because destroying or moving the shapes needs the complete Shape type.
IconPainter::~IconPainter() = default;
IconPainter::IconPainter(IconPainter&&) noexcept = default;

namespace {

using Shape = IconPainter::Shape;

// The numbers are the corner with the least x and y, then width and height: [10, 20, 40, 30] gives
// half sizes (20, 15) and centre (30, 35).
void ReadRect(const JsonReader& entry, const JsonReader& rect, Shape& shape) {
    const std::vector<float> r = ReadNumbers(rect, 4);
    shape.kind = Kind::Rect;
    shape.half = glm::vec2(r[2], r[3]) * 0.5f;
    shape.center = glm::vec2(r[0], r[1]) + shape.half;
    shape.radius = entry.Optional<float>("radius", 0.0f);
}

void ReadCircle(const JsonReader& /*entry*/, const JsonReader& circle, Shape& shape) {
    const std::vector<float> c = ReadNumbers(circle, 3);
    shape.kind = Kind::Circle;
    shape.center = glm::vec2(c[0], c[1]);
    shape.radius = c[2];
}

void ReadPoints(const JsonReader& list, size_t fewest, Shape& shape) {
    // The size is checked before any point is read, so an oversized list is reported first.
    list.SizeAtMost(static_cast<size_t>(content_limits::kLanePoints));
    list.ForEachElement([&](const JsonReader& p) { shape.points.push_back(ReadPoint(p)); });
    if (shape.points.size() < fewest) {
        list.Fail("expected at least " + std::to_string(fewest) + " points");
    }
}

void ReadPolygon(const JsonReader& /*entry*/, const JsonReader& polygon, Shape& shape) {
    shape.kind = Kind::Polygon;
    ReadPoints(polygon, 3, shape);
}

// A star is a polygon whose corners alternate between the outer and the inner radius.
void ReadStar(const JsonReader& entry, const JsonReader& star, Shape& shape) {
    // Centre x and y, then the outer and the inner radius.
    const std::vector<float> s = ReadNumbers(star, 4);
    // Each point of a star is two corners, painted at every pixel.
    constexpr int32_t kMostStarPoints = content_limits::kLanePoints / 2;
    const int32_t points =
        entry.Has("points") ? entry.Field("points").AsIntegerIn(3, kMostStarPoints) : 5;
    // Because y grows downwards, the default of 270° puts the first outer corner straight above
    // the centre.
    const float rotation = glm::radians(entry.Optional<float>("rotation", 270.0f));
    shape.kind = Kind::Polygon;
    for (int32_t i = 0; i < points * 2; ++i) {
        // Corners are half a point apart: with 5 points the step is 36°, so outer corners fall at
        // 270°, 342° and so on, with inner ones at 306°, 378° and so on between them.
        const float angle = rotation + static_cast<float>(i) * std::numbers::pi_v<float> /
                                           static_cast<float>(points);
        const float radius = i % 2 == 0 ? s[2] : s[3];
        shape.points.emplace_back(s[0] + radius * std::cos(angle), s[1] + radius * std::sin(angle));
    }
}

void ReadLine(const JsonReader& /*entry*/, const JsonReader& line, Shape& shape) {
    shape.kind = Kind::Line;
    ReadPoints(line, 2, shape);
}

void ReadArc(const JsonReader& entry, const JsonReader& arc, Shape& shape) {
    const std::vector<float> a = ReadNumbers(arc, 3);
    shape.kind = Kind::Arc;
    shape.center = glm::vec2(a[0], a[1]);
    shape.radius = a[2];
    shape.from = glm::radians(entry.Require<float>("from"));
    shape.to = glm::radians(entry.Require<float>("to"));
    // Angles are given in degrees and must not decrease, so an arc that passes 360° is written
    // with a larger end, such as 300 to 420.
    if (shape.to < shape.from) {
        entry.Field("to").Fail("expected an angle after \"from\"");
    }
}

struct Geometry {
    std::string_view key;
    void (*read)(const JsonReader& entry, const JsonReader& value, Shape& shape);
};
// A new geometry needs its key here, in the list of known keys in ReadShape and in the message of
// ReadGeometry.
constexpr Geometry kGeometries[] = {{"rect", ReadRect},       {"circle", ReadCircle},
                                    {"polygon", ReadPolygon}, {"star", ReadStar},
                                    {"line", ReadLine},       {"arc", ReadArc}};

void ReadGeometry(const JsonReader& entry, Shape& shape) {
    int32_t geometries = 0;
    // Goes on after a match so that an entry naming two geometries is counted and refused, as one
    // naming none is.
    for (const Geometry& geometry : kGeometries) {
        if (const auto value = entry.Find(geometry.key)) {
            geometry.read(entry, *value, shape);
            ++geometries;
        }
    }
    if (geometries != 1) {
        entry.Fail("expected exactly one of rect, circle, polygon, star, line or arc");
    }
}

bool IsStroke(const Shape& shape) {
    return shape.kind == Kind::Line || shape.kind == Kind::Arc;
}

// Lines and arcs are strokes only; the other shapes are filled, outlined or both.
void ReadPaint(const JsonReader& entry, Shape& shape) {
    if (IsStroke(shape)) {
        shape.width = entry.Require<float>("width");
        shape.stroked = true;
        shape.stroke = ReadColor(entry.Field("stroke"));
        // Zero tells PaintTexels that the distance already accounts for the width and must not be
        // turned into a band around an outline.
        shape.strokeWidth = 0.0f;
        if (entry.Has("caps")) {
            static constexpr std::string_view kCaps[] = {"round", "butt"};
            // Compared with the position of "round" in kCaps, so the order of that list matters.
            shape.roundCaps = entry.RequireOneOf("caps", kCaps) == 0;
        }
        return;
    }
    if (entry.Has("fill")) {
        shape.filled = true;
        shape.fill = ReadColor(entry.Field("fill"));
    }
    if (entry.Has("stroke")) {
        shape.stroked = true;
        shape.stroke = ReadColor(entry.Field("stroke"));
        shape.strokeWidth = entry.Require<float>("strokeWidth");
    }
    if (!shape.filled && !shape.stroked) {
        entry.Fail("expected a \"fill\" or a \"stroke\"");
    }
}

// Bounds for skipping pixels the shape cannot touch.
void SetBounds(Shape& shape) {
    // Half the stroke lies outside the outline, and the 2 extra units leave room for the soft
    // edge. That edge is half a pixel wide, which is 1 unit at 0.5 pixels per unit.
    float reach = (IsStroke(shape) ? shape.width : shape.strokeWidth) * 0.5f + 2.0f;
    switch (shape.kind) {
        case Kind::Rect:
            shape.boundsMin = shape.center - shape.half;
            shape.boundsMax = shape.center + shape.half;
            break;
        case Kind::Circle:
        case Kind::Arc:
            shape.boundsMin = shape.center - glm::vec2(shape.radius);
            shape.boundsMax = shape.center + glm::vec2(shape.radius);
            break;
        case Kind::Polygon:
        case Kind::Line:
            // front() needs at least one point, which ReadPoints and ReadStar guarantee.
            shape.boundsMin = shape.boundsMax = shape.points.front();
            for (const glm::vec2 p : shape.points) {
                shape.boundsMin = glm::min(shape.boundsMin, p);
                shape.boundsMax = glm::max(shape.boundsMax, p);
            }
            if (shape.kind == Kind::Line && !shape.roundCaps) {
                reach = shape.width;
            }
            break;
    }
    shape.boundsMin -= glm::vec2(reach);
    shape.boundsMax += glm::vec2(reach);
}

// One entry of "shapes"; corners counts those of every polygon, star and line so far.
Shape ReadShape(const JsonReader& entry, size_t& corners) {
    entry.RejectUnknownKeys({"rect", "circle", "polygon", "star", "line", "arc", "radius", "fill",
                             "stroke", "strokeWidth", "width", "caps", "points", "rotation", "from",
                             "to", "comment"});
    Shape shape;
    ReadGeometry(entry, shape);
    // A running total over the whole icon, because painting visits every corner of a shape for
    // every pixel within its bounds; a limit for each list alone would not bound the sum.
    corners += shape.points.size();
    if (corners > static_cast<size_t>(content_limits::kLanePoints)) {
        entry.Fail("the icon's shapes have more than " +
                   std::to_string(content_limits::kLanePoints) + " corners in all");
    }
    // Needs the kind that ReadGeometry set, and must come before SetBounds, which uses the stroke
    // widths read here.
    ReadPaint(entry, shape);
    SetBounds(shape);
    return shape;
}

}  // namespace

IconPainter::IconPainter(const JsonReader& recipe, float designSize) {
    recipe.RejectUnknownKeys({"size", "border", "clip", "shapes", "comment"});
    // Without a "size" the icon is a square with sides of designSize.
    size_ = recipe.Optional<glm::vec2>("size", glm::vec2(designSize));
    if (size_.x <= 0.0f || size_.y <= 0.0f) {
        recipe.Field("size").Fail("expected a width and a height above 0");
    }
    border_ = recipe.Optional<glm::vec4>("border", glm::vec4(0.0f));
    if (const auto clip = recipe.Find("clip")) {
        clip->RejectUnknownKeys({"rect", "radius"});
        // The clip has the same layout as a "rect" shape: x, y, width, height.
        const std::vector<float> r = ReadNumbers(clip->Field("rect"), 4);
        clipRect_ = glm::vec4(r[0], r[1], r[2], r[3]);
        clipRadius_ = clip->Optional<float>("radius", 0.0f);
        clipped_ = true;
    }
    const JsonReader shapes = recipe.RequireArray("shapes");
    // Limits the list before any entry is parsed.
    shapes.SizeAtMost(kMostShapes);
    size_t corners = 0;
    shapes.ForEachElement(
        [&](const JsonReader& entry) { shapes_.push_back(ReadShape(entry, corners)); });
}

void IconPainter::Paint(float pixelsPerUnit, UiTexture& texture, glm::ivec2 at) const {
    PaintTexels(pixelsPerUnit, texture, at);
    ++texture.version;
}

void IconPainter::PaintTexels(float pixelsPerUnit, UiTexture& texture, glm::ivec2 at) const {
    // Rounded to whole pixels: 24 units at 1.3 pixels per unit are 31.2, so 31 columns.
    const int32_t width = static_cast<int32_t>(std::lround(size_.x * pixelsPerUnit));
    const int32_t height = static_cast<int32_t>(std::lround(size_.y * pixelsPerUnit));
    const float unitsPerPixel = 1.0f / pixelsPerUnit;
    for (int32_t y = 0; y < height; ++y) {
        const int32_t row = at.y + y;
        // The icon may hang over any side of the texture, and at may be negative; texels outside
        // are skipped while the sampling position still counts from the icon's own corner.
        if (row < 0 || row >= texture.height) {
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const int32_t column = at.x + x;
            if (column < 0 || column >= texture.width) {
                continue;
            }
            // Samples the middle of the pixel: at 2 pixels per unit the first column is at 0.25
            // units.
            const glm::vec2 p((static_cast<float>(x) + 0.5f) * unitsPerPixel,
                              (static_cast<float>(y) + 0.5f) * unitsPerPixel);
            // The clip is a coverage as well, multiplied into every colour below, so its edge is
            // as smooth as a shape's.
            float clip = 1.0f;
            if (clipped_) {
                const glm::vec2 half(clipRect_.z * 0.5f, clipRect_.w * 0.5f);
                clip = Coverage(RoundedBoxDistance(p, glm::vec2(clipRect_.x, clipRect_.y) + half,
                                                   half, clipRadius_),
                                pixelsPerUnit);
                if (clip <= 0.0f) {
                    // A pixel wholly outside the clip keeps what the texture held there, while one
                    // inside it that no shape covers is overwritten with transparent black.
                    continue;
                }
            }
            glm::vec4 out(0.0f);  // straight alpha
            const auto over = [&out](const glm::vec4& color, float coverage) {
                const float a = color.a * coverage;
                // Leaving early also keeps alpha above zero for the division below.
                if (a <= 0.0f) {
                    return;
                }
                const float alpha = a + out.a * (1.0f - a);
                // Colours are weighted by their alpha and divided by the combined alpha to stay
                // straight. Red at 0.5 over opaque blue gives alpha 1 and half of each; over an
                // empty pixel it stays pure red with alpha 0.5.
                const glm::vec3 rgb =
                    (glm::vec3(color) * a + glm::vec3(out) * out.a * (1.0f - a)) / alpha;
                out = glm::vec4(rgb, alpha);
            };
            for (const Shape& shape : shapes_) {
                if (p.x < shape.boundsMin.x || p.y < shape.boundsMin.y || p.x > shape.boundsMax.x ||
                    p.y > shape.boundsMax.y) {
                    continue;
                }
                const float d = shape.Distance(p);
                if (shape.filled) {
                    // The fill goes first so that the inner half of the outline covers it.
                    over(shape.fill, Coverage(d, pixelsPerUnit) * clip);
                }
                if (shape.stroked) {
                    // An outline is a band centred on the edge: with strokeWidth 4, a point 1 unit
                    // inside has d = -1 and band 1 - 2 = -1, so it is painted, while one 3 units
                    // away on either side has band 1.
                    const float band =
                        shape.strokeWidth > 0.0f ? std::abs(d) - shape.strokeWidth * 0.5f : d;
                    over(shape.stroke, Coverage(band, pixelsPerUnit) * clip);
                }
            }
            uint8_t* texel =
                &texture.pixels[(static_cast<size_t>(row) * texture.width + column) * 4];
            for (int i = 0; i < 4; ++i) {
                // Half away from zero like lround, which is a library call per byte; in
                // double, adding the half is exact.
                const float scaled = std::clamp(out[i], 0.0f, 1.0f) * 255.0f;
                texel[i] = static_cast<uint8_t>(static_cast<double>(scaled) + 0.5);
            }
        }
    }
    // Must follow the loops, since it tells shape from background by the finished alpha.
    BleedEdges(texture, at, glm::ivec2(width, height));
}

void IconPainter::BleedEdges(UiTexture& texture, glm::ivec2 at, glm::ivec2 size) {
    // Transparent texels next to the shapes take the shapes' colour, so that filtering
    // between them does not darken the edges.
    const glm::ivec2 low = glm::max(at, glm::ivec2(0));
    // Only the part of the icon's rectangle that lies on the texture is read or changed, so
    // colours neither come from nor reach whatever is next to the icon.
    const glm::ivec2 high = glm::min(at + size, glm::ivec2(texture.width, texture.height));
    if (high.x <= low.x || high.y <= low.y) {
        return;
    }
    const int32_t w = high.x - low.x;
    const int32_t h = high.y - low.y;
    std::vector<uint8_t> cell(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // One flag per texel: whether its colour may be passed on to neighbours. At first these are
    // the texels with any alpha.
    std::vector<uint8_t> coloured(static_cast<size_t>(w) * static_cast<size_t>(h));
    const auto texel = [&](int32_t x, int32_t y) {
        return &texture.pixels[(static_cast<size_t>(low.y + y) * texture.width + low.x + x) * 4];
    };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            coloured[static_cast<size_t>(y) * w + x] = texel(x, y)[3] != 0 ? 1 : 0;
        }
    }
    // Each pass colours the ring next to what is coloured already, diagonals included, so two
    // passes reach two texels out.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t y = 0; y < h; ++y) {
            std::copy_n(texel(0, y), static_cast<size_t>(w) * 4,
                        &cell[static_cast<size_t>(y) * w * 4]);
        }
        // New marks go into a copy. Marking them in coloured itself would let texels later in the
        // same pass pick them up and smear the colour right and down.
        std::vector<uint8_t> next(coloured);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (coloured[static_cast<size_t>(y) * w + x] != 0) {
                    continue;
                }
                int32_t sum[3] = {0, 0, 0};
                int32_t count = 0;
                for (int32_t ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
                    for (int32_t nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                        if (coloured[static_cast<size_t>(ny) * w + nx] == 0) {
                            continue;
                        }
                        const uint8_t* n = &cell[(static_cast<size_t>(ny) * w + nx) * 4];
                        for (int i = 0; i < 3; ++i) {
                            sum[i] += n[i];
                        }
                        ++count;
                    }
                }
                if (count > 0) {
                    uint8_t* out = texel(x, y);
                    for (int i = 0; i < 3; ++i) {
                        // The average of the coloured neighbours, rounded down: 255 and 100 give
                        // 177. Only the three colour bytes are written; alpha stays 0, so the
                        // texel remains invisible by itself.
                        out[i] = static_cast<uint8_t>(sum[i] / count);
                    }
                    next[static_cast<size_t>(y) * w + x] = 1;
                }
            }
        }
        // Texels filled in this pass become sources for the next one.
        coloured.swap(next);
    }
}

}  // namespace platform
