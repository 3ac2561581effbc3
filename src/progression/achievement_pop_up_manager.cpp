/*
 * Runs a queue of star pop-ups and shows them one at a time. CreatePopUp takes a tile from the
 * pool, parks it at its hidden position and appends it; OnFrame works on the front entry alone,
 * moving it until its time is up and then giving it back to the pool. timer and temp belong to
 * that front entry, so both are reset whenever it leaves the queue.
 */
#include "progression/achievement_pop_up_manager.h"

#include <cmath>
#include <numbers>

#include "game_flow/menu_manager.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "presentation/resources_manager.h"

namespace game {

void AchievementPopUpManager::ReadFields(platform::FieldReader& fields) {
    fields.Read("displayTime", displayTime);
}

void AchievementPopUpManager::OnStart() {
    Instance = this;
    achievements.reserve(kQueueRoom);
    // A few tiles built now, before play; more stars at once build more, once.
    if (const ResourcesManager* resources = ResourcesManager::Instance.Get();
        resources != nullptr && resources->achievement != nullptr) {
        platform::ObjectPool& pool = scene().pool();
        // Tops the pool up to kWarmTiles: with one spare tile already there, two more are asked
        // for.
        pool.Prewarm(*resources->achievement,
                     kWarmTiles - pool.SpareCount(*resources->achievement));
        if (const MenuManager* menu = MenuManager::Instance.Get()) {
            if (platform::GameObject* popUps = menu->PopUps.Get()) {
                popUps->transform().ReserveChildren(popUps->transform().childCount() + kWarmTiles);
            }
        }
    }
}

void AchievementPopUpManager::CreatePopUp(AchievementType achievementType, int32_t stars) {
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    if (resources == nullptr || resources->achievement == nullptr) {
        return;
    }
    platform::Transform* parent = nullptr;
    if (const MenuManager* menu = MenuManager::Instance.Get()) {
        if (platform::GameObject* popUps = menu->PopUps.Get()) {
            parent = &popUps->transform();
        }
    }
    // Tiles come from the pool and go back to it: a star earned in play builds nothing.
    platform::GameObject& tile = scene().pool().Spawn(*resources->achievement);
    tile.transform().SetParent(parent, false);
    Achievement* achievement = tile.GetComponent<Achievement>();
    platform::RectTransform* rect = tile.GetComponent<platform::RectTransform>();
    if (achievement == nullptr || rect == nullptr) {
        // A tile without either component can't be shown, so it is destroyed rather than returned
        // to the pool.
        scene().DestroyNow(tile);
        return;
    }
    // Both anchors sit at the top-right corner, so x = 200 lies to its right and x = -200 to its
    // left. Set on every spawn, because a pooled tile may still carry the place of its last
    // showing.
    rect->SetAnchors(glm::vec2(1.0f), glm::vec2(1.0f));
    rect->SetAnchoredPosition(glm::vec2(kHiddenX, kQueuedY));
    rect->SetLocalScale(glm::vec3(1.0f, 1.0f, 0.0f));
    achievement->Init(achievementType, stars, true, 0);
    achievements.emplace_back(achievement);
}

float AchievementPopUpManager::PopUpX(float timer, float displayTime, bool still) {
    if (still) {
        return kShownX;
    }
    const float quarter = displayTime / 4.0f;
    // A quarter sine wave from kHiddenX to kShownX. With displayTime 2 the quarter is 0.5: t = 0
    // gives 200, t = 0.25 about -83 and t = 0.5 gives -200.
    const auto slide = [quarter](float t) {
        return kHiddenX -
               (kHiddenX - kShownX) * std::sin(t * std::numbers::pi_v<float> / quarter * 0.5f);
    };
    if (timer < quarter) {
        return slide(timer);
    }
    if (timer <= 3.0f * quarter) {
        return kShownX;
    }
    // Skipping half the time carries on with the falling half of the same sine. With displayTime
    // 2, timer 1.5 becomes t = 0.5 at -200 and timer 2 becomes t = 1, back at 200.
    return slide(timer - displayTime / 2.0f);
}

void AchievementPopUpManager::OnFrame() {
    if (achievements.empty()) {
        return;
    }
    Achievement* first = achievements.front().Get();
    if (first == nullptr) {
        // Its object went with something else; the next one takes its turn.
        achievements.erase(achievements.begin());
        timer = 0.0f;
        temp.Reset();
        return;
    }
    // Looked up once for each pop-up and kept until the reset.
    if (!temp) {
        temp = first->gameObject().GetComponent<platform::RectTransform>();
    }
    timer += platform::Time::unscaledDeltaTime();
    // The return leaves the next pop-up to start on the following frame, from timer 0.
    if (timer > displayTime) {
        scene().pool().Despawn(first->gameObject());
        achievements.erase(achievements.begin());
        timer = 0.0f;
        temp.Reset();
        return;
    }
    if (platform::RectTransform* rect = temp.Get()) {
        const bool still = PlayerOptions::Current().reducedMotion;
        // Just x slides; y jumps from the waiting height of -300 to -390 on the first frame shown.
        rect->SetAnchoredPosition(glm::vec2(PopUpX(timer, displayTime, still), kShownY));
    }
}

}  // namespace game
