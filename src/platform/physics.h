#pragma once

#include <cstdint>
#include <vector>

#include "platform/box_collider.h"
#include "platform/ref.h"

namespace platform {

// Trigger volumes only: overlaps are found with a sort-and-sweep, then an exact oriented
// box test, and the pairs that began or ended are told to both objects.
//
// A step costs time linear in the colliders plus the pairs: the sweep order is kept from the
// last step and mended by insertion (objects move little between frames), and pairs live in a
// hash table, so finding, adding and dropping one is O(1). Adding and removing a collider are
// O(1) too: its place is stored on it, and a removed collider's pairs are dropped, silently, by
// the next step.
class Physics {
public:
    Physics();

    void Add(BoxCollider& collider);
    // A collider that leaves (switched off, deactivated, destroyed) drops its pairs silently;
    // switched on again it is a new collider and enters afresh.
    void Remove(BoxCollider& collider);

    void Step();

    size_t colliderCount() const { return liveColliders_; }
    // The pairs found by the last step (less none of those a removed collider had).
    size_t pairCount() const { return pairs_.size(); }
    bool AreTouching(const BoxCollider& a, const BoxCollider& b) const;

private:
    struct Entry {
        BoxCollider* collider;  // null once removed; dropped by the next step
        OrientedBox box;
    };
    struct Pair {
        uint64_t key;
        Ref<BoxCollider> first;  // the side registered first; it hears first
        Ref<BoxCollider> second;
        uint32_t seen;  // the step that last found the pair
    };
    struct Event {
        Ref<BoxCollider> a;
        Ref<BoxCollider> b;
        bool entered;
    };
    static constexpr uint32_t kNoSlot = 0xffffffffu;

    static uint64_t Key(uint32_t serialA, uint32_t serialB);
    void Compact();
    void ChooseAxis();
    void SortAlongAxis();
    void Sweep();
    void Found(BoxCollider& a, BoxCollider& b);
    void DropUnseen();

    // Open addressing with linear probing: pair key -> index into pairs_.
    uint32_t FindSlot(uint64_t key) const;
    void Insert(uint64_t key, uint32_t pairIndex);
    void Erase(uint64_t key);
    void Grow();

    bool StillPaired(const BoxCollider& a, const BoxCollider& b, bool entered) const;
    void Deliver(const Ref<BoxCollider>& receiver, const Ref<BoxCollider>& other, bool entered);

    std::vector<Entry> entries_;  // in sweep order, once a step has sorted them
    size_t liveColliders_ = 0;
    uint32_t nextSerial_ = 1;
    uint32_t step_ = 0;
    int axis_ = 2;
    std::vector<uint32_t> active_;
    std::vector<Pair> pairs_;
    std::vector<uint64_t> tableKeys_;   // 0: empty
    std::vector<uint32_t> tableIndex_;
    std::vector<Event> events_;
};

}  // namespace platform
