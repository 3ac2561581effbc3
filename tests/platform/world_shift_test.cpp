#include "platform/world_shift.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::WorldShift;

class Listener : public platform::WorldShiftListener {
public:
    ~Listener() { WorldShift::Unregister(*this); }
    void OnWorldShift(const glm::vec3& delta) override {
        moved += delta;
        ++calls;
        if (during) {
            during();
        }
    }
    glm::vec3 moved{0.0f};
    int32_t calls = 0;
    std::function<void()> during;
};

TEST(WorldShiftTest, EveryRegisteredListenerSeesEveryShift_AndOnlyWhileRegistered) {
    const int32_t before = WorldShift::ListenerCount();
    Listener a, b, c;
    for (Listener* l : {&a, &b, &c}) {
        WorldShift::Register(*l);
    }
    WorldShift::Register(b);  // twice is once
    EXPECT_EQ(WorldShift::ListenerCount(), before + 3);
    WorldShift::Apply({1, 0, 0});
    WorldShift::Unregister(a);  // the last one takes its slot
    WorldShift::Unregister(a);
    WorldShift::Apply({0, 0, -5});
    EXPECT_EQ(a.moved, glm::vec3(1, 0, 0));
    EXPECT_EQ(b.moved, glm::vec3(1, 0, -5));
    EXPECT_EQ(c.moved, glm::vec3(1, 0, -5));
    WorldShift::Unregister(c);
    WorldShift::Apply({0, 2, 0});
    EXPECT_EQ(b.moved, glm::vec3(1, 2, -5));
    EXPECT_EQ(c.calls, 2);
    EXPECT_FALSE(WorldShift::IsRegistered(c));
    WorldShift::Unregister(b);
    EXPECT_EQ(WorldShift::ListenerCount(), before);
}

TEST(WorldShiftTest, ListenersThatComeAndGoDuringAShift_NeitherSkipNorRepeatAnyone) {
    Listener first, leaving, last, joining;
    WorldShift::Register(first);
    WorldShift::Register(leaving);
    WorldShift::Register(last);
    // The first listener takes another off the list and brings a new one: the one that left is
    // not called, the one that came is not moved by a shift it did not see begin, and the
    // one whose slot a swap would have moved is still called exactly once.
    first.during = [&] {
        WorldShift::Unregister(leaving);
        WorldShift::Register(joining);
        first.during = nullptr;
    };
    last.during = [&] {
        WorldShift::Unregister(last);
        last.during = nullptr;
    };
    WorldShift::Apply({3, 0, 0});
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(leaving.calls, 0);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(joining.calls, 0);
    EXPECT_TRUE(WorldShift::IsRegistered(joining));
    EXPECT_FALSE(WorldShift::IsRegistered(last));

    WorldShift::Apply({0, 0, 1});
    EXPECT_EQ(first.moved, glm::vec3(3, 0, 1));
    EXPECT_EQ(joining.moved, glm::vec3(0, 0, 1));
    EXPECT_EQ(leaving.calls + last.calls, 1);
}

}  // namespace
