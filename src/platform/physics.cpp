#include "platform/physics.h"

#include <algorithm>

#include "platform/game_object.h"

namespace platform {

Physics::Physics() {
    colliders_.reserve(1024);
    entries_.reserve(1024);
    active_.reserve(256);
    pairs_.reserve(1024);
    nextPairs_.reserve(1024);
    events_.reserve(256);
}

uint64_t Physics::Key(const BoxCollider& a, const BoxCollider& b) {
    const uint64_t x = a.slotIndex();
    const uint64_t y = b.slotIndex();
    return x < y ? (x << 32) | y : (y << 32) | x;
}

void Physics::Add(BoxCollider& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) {
        colliders_.push_back(&collider);
    }
}

void Physics::Remove(BoxCollider& collider) {
    const auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
    if (it == colliders_.end()) {
        return;
    }
    colliders_.erase(it);
    const uint64_t id = collider.slotIndex();
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [id](uint64_t key) {
                                    return (key >> 32) == id || (key & 0xffffffffu) == id;
                                }),
                 pairs_.end());
}

bool Physics::AreTouching(const BoxCollider& a, const BoxCollider& b) const {
    return std::binary_search(pairs_.begin(), pairs_.end(), Key(a, b));
}

void Physics::Step() {
    entries_.clear();
    for (BoxCollider* collider : colliders_) {
        entries_.push_back(Entry{collider, collider->WorldBox()});
    }
    // Sweep along the axis on which the boxes are spread the most: a road runs along z, and
    // sweeping across it would leave whole lanes overlapping on the sweep axis.
    glm::vec3 sum(0.0f);
    glm::vec3 sumSquares(0.0f);
    for (const Entry& entry : entries_) {
        const glm::vec3 c = 0.5f * (entry.box.aabbMin + entry.box.aabbMax);
        sum += c;
        sumSquares += c * c;
    }
    const float n = entries_.empty() ? 1.0f : static_cast<float>(entries_.size());
    const glm::vec3 variance = sumSquares / n - (sum / n) * (sum / n);
    int axis = 0;
    if (variance.y > variance[axis]) {
        axis = 1;
    }
    if (variance.z > variance[axis]) {
        axis = 2;
    }
    std::sort(entries_.begin(), entries_.end(), [axis](const Entry& a, const Entry& b) {
        return a.box.aabbMin[axis] < b.box.aabbMin[axis];
    });

    nextPairs_.clear();
    active_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& current = entries_[i];
        // Drop boxes that end before this one starts; the rest overlap it on the sweep axis.
        size_t kept = 0;
        for (size_t k = 0; k < active_.size(); ++k) {
            if (entries_[active_[k]].box.aabbMax[axis] >= current.box.aabbMin[axis]) {
                active_[kept++] = active_[k];
            }
        }
        active_.resize(kept);
        for (size_t k = 0; k < active_.size(); ++k) {
            const Entry& other = entries_[active_[k]];
            if (!current.collider->isTrigger && !other.collider->isTrigger) {
                continue;
            }
            if (&current.collider->gameObject() == &other.collider->gameObject()) {
                continue;
            }
            const OrientedBox& a = current.box;
            const OrientedBox& b = other.box;
            if (a.aabbMax.x < b.aabbMin.x || b.aabbMax.x < a.aabbMin.x ||
                a.aabbMax.y < b.aabbMin.y || b.aabbMax.y < a.aabbMin.y ||
                a.aabbMax.z < b.aabbMin.z || b.aabbMax.z < a.aabbMin.z) {
                continue;
            }
            if (Overlaps(a, b)) {
                nextPairs_.push_back(Key(*current.collider, *other.collider));
            }
        }
        active_.push_back(i);
    }
    std::sort(nextPairs_.begin(), nextPairs_.end());

    // Collect every change first, then deliver, so receivers may change the world freely.
    events_.clear();
    size_t i = 0;
    size_t j = 0;
    auto indexOf = [this](uint32_t slot) -> size_t {
        for (size_t k = 0; k < colliders_.size(); ++k) {
            if (colliders_[k]->slotIndex() == slot) {
                return k;
            }
        }
        return colliders_.size();
    };
    auto record = [&](uint64_t key, bool entered) {
        size_t a = indexOf(static_cast<uint32_t>(key >> 32));
        size_t b = indexOf(static_cast<uint32_t>(key & 0xffffffffu));
        if (a == colliders_.size() || b == colliders_.size()) {
            return;
        }
        // The collider that came first tells first, so delivery does not depend on slot reuse.
        if (b < a) {
            std::swap(a, b);
        }
        events_.push_back(Event{Ref<BoxCollider>(colliders_[a]), Ref<BoxCollider>(colliders_[b]),
                                entered});
    };
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j == nextPairs_.size() || (i < pairs_.size() && pairs_[i] < nextPairs_[j])) {
            record(pairs_[i++], false);
        } else if (i == pairs_.size() || nextPairs_[j] < pairs_[i]) {
            record(nextPairs_[j++], true);
        } else {
            ++i;
            ++j;
        }
    }
    pairs_.swap(nextPairs_);

    // Every leave before any enter, so that an object crossing from one volume into the next
    // hears them in that order whatever the slots of the colliders.
    for (const bool entered : {false, true}) {
        for (const Event& event : events_) {
            if (event.entered == entered) {
                Deliver(event.a, event.b, entered);
                Deliver(event.b, event.a, entered);
            }
        }
    }
}

bool Physics::StillPaired(const BoxCollider& a, const BoxCollider& b, bool entered) const {
    // An earlier receiver may have switched either side off (or off and on again, which drops
    // the pair): then the pair has left without an event, and nobody hears of it any more.
    return a.isActiveAndEnabled() && b.isActiveAndEnabled() && (!entered || AreTouching(a, b));
}

void Physics::Deliver(const Ref<BoxCollider>& receiverRef, const Ref<BoxCollider>& otherRef,
                      bool entered) {
    BoxCollider* receiver = receiverRef.Get();
    BoxCollider* other = otherRef.Get();
    if (receiver == nullptr || other == nullptr) {
        return;
    }
    const auto& list = receiver->gameObject().components();
    for (size_t k = 0; k < list.size() && StillPaired(*receiver, *other, entered); ++k) {
        Component* component = list[k].get();
        if (!component->isActiveAndEnabled()) {
            continue;
        }
        if (entered) {
            component->OnTriggerEntered(*other);
        } else {
            component->OnTriggerLeft(*other);
        }
    }
}

}  // namespace platform
