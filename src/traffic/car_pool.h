#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class TemplateAsset;
}

namespace game {

// One model a car can wear: its template and its length in model units, before the car's
// fixed model scale is applied.
struct CarData {
    CarData() = default;
    CarData(const platform::TemplateAsset* carTemplate, float carLength)
        : car(carTemplate), length(carLength) {}

    const platform::TemplateAsset* car = nullptr;
    // Bumper to bumper, in model units (metres before kModelScale).
    float length = 0.0f;
};

// The models a car chooses from: a data asset under content/carpools/, shared by reference
// and never changed.
//
// File format: {"Cars": [{"car": "<template id>", "length": <number>}, ...]}.
class CarPool {
public:
    std::string id;
    std::vector<CarData> Cars;

    // Loads once per id ("carpools/traffic_city" reads content/carpools/traffic_city.json) and
    // keeps the pool for the life of the game. Throws platform::ContentError for bad content.
    static const CarPool& Load(std::string_view id);
    // Reads a pool from its file's JSON; `file` names it in errors.
    static CarPool Parse(const nlohmann::json& document, const std::string& file);
};

}  // namespace game
