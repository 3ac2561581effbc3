#include "platform/physics.h"

#include <algorithm>

#include "platform/game_object.h"

namespace platform {

namespace {

uint64_t Mix(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return key;
}

}  // namespace

Physics::Physics() {
    entries_.reserve(1024);
    active_.reserve(256);
    pairs_.reserve(1024);
    events_.reserve(256);
    tableKeys_.assign(2048, 0);
    tableIndex_.assign(2048, 0);
}

uint64_t Physics::Key(uint32_t serialA, uint32_t serialB) {
    const uint64_t x = serialA;
    const uint64_t y = serialB;
    return x < y ? (x << 32) | y : (y << 32) | x;
}

void Physics::Add(BoxCollider& collider) {
    if (collider.physicsEntry_ != BoxCollider::kUnregistered) {
        return;
    }
    collider.physicsEntry_ = static_cast<uint32_t>(entries_.size());
    collider.physicsSerial_ = nextSerial_++;
    entries_.push_back(Entry{&collider, OrientedBox{}});
    ++liveColliders_;
}

void Physics::Remove(BoxCollider& collider) {
    if (collider.physicsEntry_ == BoxCollider::kUnregistered) {
        return;
    }
    entries_[collider.physicsEntry_].collider = nullptr;
    collider.physicsEntry_ = BoxCollider::kUnregistered;
    collider.physicsSerial_ = 0;
    --liveColliders_;
}

bool Physics::AreTouching(const BoxCollider& a, const BoxCollider& b) const {
    if (a.physicsSerial_ == 0 || b.physicsSerial_ == 0) {
        return false;
    }
    return FindSlot(Key(a.physicsSerial_, b.physicsSerial_)) != kNoSlot;
}

void Physics::Step() {
    ++step_;
    events_.clear();
    Compact();
    ChooseAxis();
    SortAlongAxis();
    Sweep();
    DropUnseen();

    // Every leave before any enter, so that an object crossing from one volume into the next
    // hears them in that order whatever the order the pairs were found in.
    for (const bool entered : {false, true}) {
        for (const Event& event : events_) {
            if (event.entered == entered) {
                Deliver(event.a, event.b, entered);
                Deliver(event.b, event.a, entered);
            }
        }
    }
}

void Physics::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].collider != nullptr) {
            entries_[kept] = entries_[i];
            entries_[kept].box = entries_[kept].collider->WorldBox();
            ++kept;
        }
    }
    entries_.resize(kept);
}

void Physics::ChooseAxis() {
    // Sweep along the axis on which the boxes are spread the most: a road runs along z, and
    // sweeping across it would leave whole lanes overlapping on the sweep axis. The axis only
    // changes on a clear lead, so that the kept order is not thrown away back and forth.
    glm::vec3 sum(0.0f);
    glm::vec3 sumSquares(0.0f);
    for (const Entry& entry : entries_) {
        const glm::vec3 c = 0.5f * (entry.box.aabbMin + entry.box.aabbMax);
        sum += c;
        sumSquares += c * c;
    }
    const float n = entries_.empty() ? 1.0f : static_cast<float>(entries_.size());
    const glm::vec3 variance = sumSquares / n - (sum / n) * (sum / n);
    int widest = 0;
    if (variance.y > variance[widest]) {
        widest = 1;
    }
    if (variance.z > variance[widest]) {
        widest = 2;
    }
    if (variance[widest] > 1.5f * variance[axis_]) {
        axis_ = widest;
    }
}

void Physics::SortAlongAxis() {
    // Insertion sort on last step's order costs one pass plus the moves; when many boxes jumped
    // (a fresh layout, a new axis) a full sort is cheaper, so the moves are capped.
    const int axis = axis_;
    auto before = [axis](const Entry& a, const Entry& b) {
        return a.box.aabbMin[axis] < b.box.aabbMin[axis];
    };
    size_t budget = 4 * entries_.size() + 64;
    bool sorted = true;
    for (size_t i = 1; i < entries_.size() && sorted; ++i) {
        const Entry moving = entries_[i];
        size_t j = i;
        while (j > 0 && before(moving, entries_[j - 1])) {
            entries_[j] = entries_[j - 1];
            --j;
            if (--budget == 0) {
                sorted = false;
                break;
            }
        }
        entries_[j] = moving;
    }
    if (!sorted) {
        std::sort(entries_.begin(), entries_.end(), before);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].collider->physicsEntry_ = static_cast<uint32_t>(i);
    }
}

void Physics::Sweep() {
    const int axis = axis_;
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
            if (!current.collider->CanTouch(*other.collider)) {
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
                Found(*current.collider, *other.collider);
            }
        }
        active_.push_back(static_cast<uint32_t>(i));
    }
}

void Physics::Found(BoxCollider& a, BoxCollider& b) {
    const uint64_t key = Key(a.physicsSerial_, b.physicsSerial_);
    const uint32_t slot = FindSlot(key);
    if (slot != kNoSlot) {
        pairs_[tableIndex_[slot]].seen = step_;
        return;
    }
    // The collider switched on first tells first, so delivery does not depend on slot reuse.
    BoxCollider& first = a.physicsSerial_ < b.physicsSerial_ ? a : b;
    BoxCollider& second = &first == &a ? b : a;
    Insert(key, static_cast<uint32_t>(pairs_.size()));
    pairs_.push_back(Pair{key, Ref<BoxCollider>(&first), Ref<BoxCollider>(&second), step_});
    events_.push_back(Event{pairs_.back().first, pairs_.back().second, true});
}

void Physics::DropUnseen() {
    for (size_t i = 0; i < pairs_.size();) {
        Pair& pair = pairs_[i];
        if (pair.seen == step_) {
            ++i;
            continue;
        }
        // A side that was removed (or removed and added again, under a new serial) leaves
        // without an event; only two sides still registered as they were have parted.
        const BoxCollider* first = pair.first.Get();
        const BoxCollider* second = pair.second.Get();
        if (first != nullptr && second != nullptr &&
            Key(first->physicsSerial_, second->physicsSerial_) == pair.key) {
            events_.push_back(Event{pair.first, pair.second, false});
        }
        Erase(pair.key);
        if (i + 1 != pairs_.size()) {
            pairs_[i] = pairs_.back();
            tableIndex_[FindSlot(pairs_[i].key)] = static_cast<uint32_t>(i);
        }
        pairs_.pop_back();
    }
}

uint32_t Physics::FindSlot(uint64_t key) const {
    const size_t mask = tableKeys_.size() - 1;
    for (size_t slot = Mix(key) & mask;; slot = (slot + 1) & mask) {
        if (tableKeys_[slot] == key) {
            return static_cast<uint32_t>(slot);
        }
        if (tableKeys_[slot] == 0) {
            return kNoSlot;
        }
    }
}

void Physics::Insert(uint64_t key, uint32_t pairIndex) {
    if (2 * (pairs_.size() + 1) > tableKeys_.size()) {
        Grow();
    }
    const size_t mask = tableKeys_.size() - 1;
    size_t slot = Mix(key) & mask;
    while (tableKeys_[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    tableKeys_[slot] = key;
    tableIndex_[slot] = pairIndex;
}

void Physics::Erase(uint64_t key) {
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    const size_t mask = tableKeys_.size() - 1;
    size_t hole = FindSlot(key);
    if (hole == kNoSlot) {
        return;
    }
    for (size_t next = (hole + 1) & mask; tableKeys_[next] != 0; next = (next + 1) & mask) {
        const size_t home = Mix(tableKeys_[next]) & mask;
        // Move the entry into the hole unless its home lies cyclically in (hole, next].
        const bool homeBetween =
            hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!homeBetween) {
            tableKeys_[hole] = tableKeys_[next];
            tableIndex_[hole] = tableIndex_[next];
            hole = next;
        }
    }
    tableKeys_[hole] = 0;
}

void Physics::Grow() {
    std::vector<uint64_t> keys(tableKeys_.size() * 2, 0);
    std::vector<uint32_t> indices(keys.size(), 0);
    tableKeys_.swap(keys);
    tableIndex_.swap(indices);
    const size_t mask = tableKeys_.size() - 1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != 0) {
            size_t slot = Mix(keys[i]) & mask;
            while (tableKeys_[slot] != 0) {
                slot = (slot + 1) & mask;
            }
            tableKeys_[slot] = keys[i];
            tableIndex_[slot] = indices[i];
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
