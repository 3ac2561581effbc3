/*
 * Keeps the selected car and the colour number of each car in step between memory and the
 * preference store, and turns a colour number into a colour through the registry's palettes. The
 * setters check the car number, then write the store and the member together. The loaders run once
 * at creation and replace the defaults only where a key exists.
 */
#include "progression/account_data.h"

#include <string>

#include "platform/preferences.h"
#include "presentation/resources_manager.h"

namespace game {

// ---- car and colour selection ----

void AccountData::SetSelectedCar(int32_t value) {
    if (!IsCarNumber(value)) {
        return;
    }
    platform::Preferences::SetInt(selectedCarKey, value);
    selectedCar = value;
}

int32_t AccountData::GetSelectedColorNumber(int32_t carIndex) const {
    if (carIndex < 0 || carIndex >= static_cast<int32_t>(selectedColor.size())) {
        return 0;
    }
    return selectedColor[static_cast<size_t>(carIndex)];
}

void AccountData::SetSelectedColorNumber(int32_t carNumber, int32_t value) {
    if (carNumber < 0 || carNumber >= static_cast<int32_t>(selectedColor.size())) {
        return;
    }
    // The key is the prefix followed by the car number, such as selectedColor3 for car 3. The
    // colour number is stored unchecked; GetCarColor deals with one that the palette lacks.
    platform::Preferences::SetInt(std::string(selectedColorKey) + std::to_string(carNumber), value);
    selectedColor[static_cast<size_t>(carNumber)] = value;
}

glm::vec4 AccountData::GetCarColor(int32_t carIndex) const {
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    if (resources == nullptr || carIndex < 0 ||
        carIndex >= static_cast<int32_t>(resources->CarColorPalettes.size())) {
        // White stands in when there is no registry, no such car or an empty palette.
        return glm::vec4(1.0f);
    }
    const std::vector<glm::vec4>& palette =
        resources->CarColorPalettes[static_cast<size_t>(carIndex)].color;
    if (palette.empty()) {
        return glm::vec4(1.0f);
    }
    const int32_t n = GetSelectedColorNumber(carIndex);
    // With four colours, a stored number 5 gives entry 0.
    return n >= 0 && n < static_cast<int32_t>(palette.size()) ? palette[static_cast<size_t>(n)]
                                                              : palette.front();
}

// ---- loading ----

void AccountData::LoadSelectedCar() {
    if (!platform::Preferences::HasKey(selectedCarKey)) {
        return;
    }
    // Every table of cars is indexed with it; a number that names no car selects the first.
    const int32_t stored = platform::Preferences::GetInt(selectedCarKey);
    // A stored 9 selects car 0 in memory; the store keeps its 9 until a car is selected.
    selectedCar = IsCarNumber(stored) ? stored : 0;
}

void AccountData::LoadAllSelectedColors() {
    // Sized first, because LoadSelectedColor ignores a car number beyond the vector.
    if (selectedColor.empty()) {
        selectedColor.assign(static_cast<size_t>(maxCarsToUnlock), 0);
    }
    for (int32_t car = 0; car < maxCarsToUnlock; ++car) {
        LoadSelectedColor(car);
    }
}

void AccountData::LoadSelectedColor(int32_t carNumber) {
    const std::string key = std::string(selectedColorKey) + std::to_string(carNumber);
    if (carNumber >= 0 && carNumber < static_cast<int32_t>(selectedColor.size()) &&
        platform::Preferences::HasKey(key)) {
        selectedColor[static_cast<size_t>(carNumber)] = platform::Preferences::GetInt(key);
    }
}

}  // namespace game
