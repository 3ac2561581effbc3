#pragma once

#include <cstdint>
#include <vector>

#include "platform/box_collider.h"
#include "platform/ref.h"

namespace platform {

// Trigger volumes only: overlaps are found with a sort-and-sweep, then an exact oriented
// box test, and the pairs that began or ended are told to both objects.
class Physics {
public:
    Physics();

    void Add(BoxCollider& collider);
    // A collider that leaves (switched off, deactivated, destroyed) drops its pairs silently.
    void Remove(BoxCollider& collider);

    void Step();

    size_t colliderCount() const { return colliders_.size(); }
    size_t pairCount() const { return pairs_.size(); }
    bool AreTouching(const BoxCollider& a, const BoxCollider& b) const;

private:
    struct Entry {
        BoxCollider* collider;
        OrientedBox box;
    };
    struct Event {
        Ref<BoxCollider> a;
        Ref<BoxCollider> b;
        bool entered;
    };
    static uint64_t Key(const BoxCollider& a, const BoxCollider& b);
    bool StillPaired(const BoxCollider& a, const BoxCollider& b, bool entered) const;
    void Deliver(const Ref<BoxCollider>& receiver, const Ref<BoxCollider>& other, bool entered);

    std::vector<BoxCollider*> colliders_;
    std::vector<Entry> entries_;
    std::vector<size_t> active_;
    std::vector<uint64_t> pairs_;
    std::vector<uint64_t> nextPairs_;
    std::vector<Event> events_;
};

}  // namespace platform
