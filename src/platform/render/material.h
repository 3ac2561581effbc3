#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace platform {

class FieldReader;

// The shading models the renderer knows. Names are what content and game code use.
enum class ShaderKind : uint8_t {
    Lit,        // "lit": sun and sky light, fog
    Unlit,      // "unlit": flat colour, fog
    Mask,       // "Shader Graphs/MaskShader": glossy paint tinted by "_Color" (car bodies)
    Sprite,     // "Sprites/Default": billboards
    PostCopy,   // "Hidden/BlitCopy": plain full-screen copy
    PostGrade,  // "Roadwise/ColorGrade": tint, saturation, contrast and vignette
    Unknown,
};

inline constexpr std::string_view kLitShaderName = "lit";
inline constexpr std::string_view kUnlitShaderName = "unlit";
inline constexpr std::string_view kMaskShaderName = "Shader Graphs/MaskShader";
inline constexpr std::string_view kSpriteShaderName = "Sprites/Default";
inline constexpr std::string_view kPostCopyShaderName = "Hidden/BlitCopy";
inline constexpr std::string_view kPostGradeShaderName = "Roadwise/ColorGrade";

ShaderKind ShaderKindFromName(std::string_view name);

// Colour and number properties by name, and the shader that reads them. Every renderer owns
// its material, so changing one car's paint changes only that car. Setting a property that
// already exists does not allocate.
class Material {
public:
    Material();
    explicit Material(std::string_view shaderName);

    const std::string& shaderName() const { return shaderName_; }
    ShaderKind shaderKind() const { return kind_; }
    // Keeps the values already set; properties the new shader declares get their defaults.
    void SetShader(std::string_view shaderName);

    // Whether the shader declares the property (values set for other names are kept but unused).
    bool HasProperty(std::string_view name) const;
    void SetColor(std::string_view name, const glm::vec4& color);
    // Black with zero alpha when the property was never set and the shader has no default.
    glm::vec4 GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // The colour the mesh shaders draw with ("_Color", also known as "_BaseColor").
    const glm::vec4& mainColor() const { return mainColor_; }
    void SetMainColor(const glm::vec4& color) { mainColor_ = color; }

private:
    struct ColorProperty {
        std::string name;
        glm::vec4 value;
    };
    struct FloatProperty {
        std::string name;
        float value;
    };
    bool IsMainColorName(std::string_view name) const;
    void AddShaderDefaults();

    std::string shaderName_;
    ShaderKind kind_ = ShaderKind::Lit;
    glm::vec4 mainColor_{1.0f};
    std::vector<ColorProperty> colors_;
    std::vector<FloatProperty> floats_;
};

// Reads a material written as {"shader": name, "colors": {property: [r,g,b(,a)]},
// "floats": {property: number}}; "colors" and "floats" may be left out.
void ReadMaterial(FieldReader& fields, std::string_view key, Material& out);

}  // namespace platform
