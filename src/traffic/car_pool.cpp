#include "traffic/car_pool.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/content_loader.h"
#include "platform/template.h"

namespace game {

namespace {

std::map<std::string, std::unique_ptr<CarPool>, std::less<>>& LoadedPools() {
    static std::map<std::string, std::unique_ptr<CarPool>, std::less<>> pools;
    return pools;
}

}  // namespace

const CarPool& CarPool::Load(std::string_view id) {
    auto& pools = LoadedPools();
    if (const auto found = pools.find(id); found != pools.end()) {
        return *found->second;
    }
    auto& library = platform::TemplateLibrary::Instance();
    const std::string file = std::string(id) + ".json";
    const nlohmann::json document = library.loader().LoadJson(file);
    const platform::JsonReader root(file, document);
    const platform::JsonReader cars = root.RequireArray("Cars");
    auto pool = std::make_unique<CarPool>();
    pool->id = std::string(id);
    if (cars.json().empty()) {
        throw platform::ContentError::AtPointer(file, cars.pointer(), "a car pool needs a car");
    }
    for (size_t i = 0; i < cars.json().size(); ++i) {
        const std::string pointer = cars.pointer() + "/" + std::to_string(i);
        const nlohmann::json& entry = cars.json()[i];
        if (!entry.is_object() || !entry.contains("car") || !entry["car"].is_string()) {
            throw platform::ContentError::AtPointer(file, pointer + "/car",
                                                    "expected the id of a car template");
        }
        if (!entry.contains("length") || !entry["length"].is_number() ||
            !std::isfinite(entry["length"].get<double>()) || entry["length"].get<double>() <= 0.0) {
            throw platform::ContentError::AtPointer(file, pointer + "/length",
                                                    "expected a length above 0");
        }
        const platform::TemplateAsset& model = library.Load(entry["car"].get<std::string>());
        pool->Cars.emplace_back(&model, entry["length"].get<float>());
    }
    const CarPool& loaded = *pool;
    pools.emplace(std::string(id), std::move(pool));
    return loaded;
}

}  // namespace game
