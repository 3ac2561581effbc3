/*
 * Maps shader names to kinds and stores a material's colours and floats by name. The main colour
 * lives in its own field, and the shader kind decides which names reach it, so the kind steers
 * SetColor, GetColor and HasProperty alike. Other values sit in two lists searched from the front;
 * a new entry is appended only after the search finds nothing, so a name occurs once per list.
 * ReadMaterial fills a material from JSON through the same setters, shader first.
 */
#include "platform/render/material.h"

#include <algorithm>

#include "platform/field_reader.h"

namespace platform {

namespace {

struct ColorDefault {
    std::string_view name;
    glm::vec4 value;
};
struct FloatDefault {
    std::string_view name;
    float value;
};

// What the grading shader declares: AddShaderDefaults seeds these values and HasProperty looks up
// these names, so a property entered here gets both.
constexpr ColorDefault kGradeColors[] = {{"_Tint", glm::vec4(1.0f)}};
constexpr FloatDefault kGradeFloats[] = {
    {"_Saturation", 1.0f}, {"_Contrast", 1.0f}, {"_Vignette", 0.0f}};

}  // namespace

// Names must match exactly, case included; one that matches nothing gives Unknown, which
// ReadMaterial uses to reject a shader.
ShaderKind ShaderKindFromName(std::string_view name) {
    if (name == kLitShaderName)
        return ShaderKind::Lit;
    if (name == kUnlitShaderName)
        return ShaderKind::Unlit;
    if (name == kMaskShaderName)
        return ShaderKind::Mask;
    if (name == kSpriteShaderName)
        return ShaderKind::Sprite;
    if (name == kPostCopyShaderName)
        return ShaderKind::PostCopy;
    if (name == kPostGradeShaderName)
        return ShaderKind::PostGrade;
    return ShaderKind::Unknown;
}

Material::Material() : Material(kLitShaderName) {}

Material::Material(std::string_view shaderName) {
    SetShader(shaderName);
}

void Material::SetShader(std::string_view shaderName) {
    shaderName_ = shaderName;
    kind_ = ShaderKindFromName(shaderName);
    AddShaderDefaults();
}

void Material::AddShaderDefaults() {
    // Only the grading shader has entries to seed; the mesh and sprite shaders take their colour
    // from mainColor_, which starts white.
    if (kind_ != ShaderKind::PostGrade) {
        return;
    }
    for (const ColorDefault& d : kGradeColors) {
        // A value already set wins over the default, so a saturation of 0.5 set before switching
        // to this shader stays 0.5.
        if (!std::any_of(colors_.begin(), colors_.end(),
                         [&](const ColorProperty& p) { return p.name == d.name; })) {
            colors_.push_back({std::string(d.name), d.value});
        }
    }
    for (const FloatDefault& d : kGradeFloats) {
        if (!std::any_of(floats_.begin(), floats_.end(),
                         [&](const FloatProperty& p) { return p.name == d.name; })) {
            floats_.push_back({std::string(d.name), d.value});
        }
    }
}

bool Material::IsMainColorName(std::string_view name) const {
    switch (kind_) {
        case ShaderKind::Lit:
        case ShaderKind::Unlit:
            return name == "_Color" || name == "_BaseColor";
        case ShaderKind::Mask:
        case ShaderKind::Sprite:
            return name == "_Color";
        // The full-screen shaders and Unknown have no main colour, so "_Color" goes into the
        // ordinary list for them.
        default:
            return false;
    }
}

bool Material::HasProperty(std::string_view name) const {
    if (IsMainColorName(name)) {
        return true;
    }
    // Answers from the declared tables, not from stored values: a float set under another name is
    // still reported as absent.
    if (kind_ == ShaderKind::PostGrade) {
        for (const ColorDefault& d : kGradeColors) {
            if (d.name == name)
                return true;
        }
        for (const FloatDefault& d : kGradeFloats) {
            if (d.name == name)
                return true;
        }
    }
    return false;
}

void Material::SetColor(std::string_view name, const glm::vec4& color) {
    // For Lit and Unlit both names reach one value, so setting "_BaseColor" changes what "_Color"
    // returns; for Mask, "_BaseColor" is an ordinary list entry.
    if (IsMainColorName(name)) {
        mainColor_ = color;
        return;
    }
    for (ColorProperty& p : colors_) {
        if (p.name == name) {
            p.value = color;
            return;
        }
    }
    colors_.push_back({std::string(name), color});
}

glm::vec4 Material::GetColor(std::string_view name) const {
    if (IsMainColorName(name)) {
        return mainColor_;
    }
    for (const ColorProperty& p : colors_) {
        if (p.name == name)
            return p.value;
    }
    return glm::vec4(0.0f);
}

void Material::SetFloat(std::string_view name, float value) {
    for (FloatProperty& p : floats_) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    floats_.push_back({std::string(name), value});
}

float Material::GetFloat(std::string_view name) const {
    for (const FloatProperty& p : floats_) {
        if (p.name == name)
            return p.value;
    }
    return 0.0f;
}

void ReadMaterial(FieldReader& fields, std::string_view key, Material& out) {
    const nlohmann::json* value = fields.Take(key);
    // Without the key the material keeps everything it had, so values the caller set beforehand
    // survive.
    if (value == nullptr) {
        return;
    }
    if (!value->is_object()) {
        fields.Fail(key, "expected {\"shader\": ..., \"colors\": {...}, \"floats\": {...}}");
    }
    for (const auto& [name, member] : value->items()) {
        if (name != "shader" && name != "colors" && name != "floats") {
            fields.Fail(key, "unknown material key \"" + name + "\"");
        }
    }
    // The shader comes before the colours because its kind decides whether "_Color" lands in
    // mainColor_ or in the list. Without a "shader" member the material's present kind decides.
    if (const auto shader = value->find("shader"); shader != value->end()) {
        if (!shader->is_string() ||
            ShaderKindFromName(shader->get<std::string>()) == ShaderKind::Unknown) {
            fields.Fail(key, "unknown shader");
        }
        out.SetShader(shader->get<std::string>());
    }
    if (const auto colors = value->find("colors"); colors != value->end()) {
        if (!colors->is_object())
            fields.Fail(key, "\"colors\" must be an object");
        for (const auto& [name, color] : colors->items()) {
            const bool ok = color.is_array() && (color.size() == 3 || color.size() == 4) &&
                            std::all_of(color.begin(), color.end(),
                                        [](const nlohmann::json& c) { return c.is_number(); });
            if (!ok)
                fields.Fail(key, "colour \"" + name + "\" must be [r, g, b] or [r, g, b, a]");
            const JsonReader channels(fields.file(), color,
                                      fields.PointerTo(key) + "/colors/" + name);
            // Alpha starts at 1, so [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1), while a fourth
            // number replaces it.
            glm::vec4 value4(1.0f);
            for (size_t i = 0; i < color.size(); ++i) {
                value4[static_cast<glm::length_t>(i)] =
                    channels[i].AsIn<float>(content_limits::kColour);
            }
            out.SetColor(name, value4);
        }
    }
    if (const auto floats = value->find("floats"); floats != value->end()) {
        if (!floats->is_object())
            fields.Fail(key, "\"floats\" must be an object");
        for (const auto& [name, number] : floats->items()) {
            if (!number.is_number())
                fields.Fail(key, "\"" + name + "\" must be a number");
            out.SetFloat(
                name, JsonReader(fields.file(), number, fields.PointerTo(key) + "/floats/" + name)
                          .AsIn<float>(content_limits::kNumber));
        }
    }
}

}  // namespace platform
