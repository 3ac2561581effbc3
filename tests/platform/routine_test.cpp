/*
 * Checks coroutine routines by starting them on a component, stepping a test world frame by frame,
 * and comparing the frame numbers they recorded with an expected list. Waiter holds most of the
 * coroutines, RoutineTest owns one Waiter in a fresh world, and HookStarter starts routines from
 * inside lifecycle hooks. Numbers such as 100 or 500 in those lists are markers for a line that
 * was reached, not frames. Tests that do not step first start their routines at frame 0, so their
 * first step is frame 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/world.h"

using platform::Routine;
using platform::RoutineHandle;
using platform_test::World;

namespace {

class Waiter : public platform::Component {
public:
    std::vector<uint64_t> resumedAt;  // frame numbers

    Routine WaitSecondsTwice(float seconds) {
        resumedAt.push_back(platform::Time::frameCount());
        co_await platform::seconds(seconds);
        resumedAt.push_back(platform::Time::frameCount());
        co_await platform::seconds(seconds);
        resumedAt.push_back(platform::Time::frameCount());
    }
    // The frame is recorded after the wait, so starting this adds nothing to the list, and a count
    // of 3 gives three entries over the next three frames.
    Routine EveryFrame(int count) {
        for (int i = 0; i < count; ++i) {
            co_await platform::next_frame();
            resumedAt.push_back(platform::Time::frameCount());
        }
    }
    Routine RealTime(float seconds) {
        co_await platform::real_seconds(seconds);
        resumedAt.push_back(platform::Time::frameCount());
    }
    RoutineHandle own;
    Routine StopOwnHandleThenContinue() {
        // This wait lets StartRoutine return and the test store the handle in own; stopping before
        // that would use a handle that is not yet set.
        co_await platform::next_frame();
        StopRoutine(own);
        resumedAt.push_back(500);  // stopping itself ends it at its next wait
        co_await platform::next_frame();
        resumedAt.push_back(501);
    }
    Routine StartAnother() {
        StartRoutine(EveryFrame(2));  // runs at once, up to its first wait
        resumedAt.push_back(100);
        co_await platform::next_frame();
        resumedAt.push_back(101);
    }
    Routine DestroyOwnerNow() {
        co_await platform::next_frame();
        scene().DestroyNow(gameObject());
        log->push_back(700);
        co_await platform::next_frame();
        log->push_back(701);
    }
    // Points to a vector owned by the test, because resumedAt belongs to the component and cannot
    // be read once the owner is gone.
    std::vector<uint64_t>* log = nullptr;
    Routine DisableSelfThenContinue() {
        co_await platform::next_frame();
        gameObject().SetActive(false);
        resumedAt.push_back(999);  // the rest of this step still runs
        co_await platform::next_frame();
        resumedAt.push_back(1000);  // but it never resumes again
    }
};

// Starts a next-frame routine from its first-frame hook and another from its frame hook.
class HookStarter : public platform::Component {
public:
    // Zero matches no stepped frame, since the first step is already frame 1, so the frame hook
    // starts nothing until the test sets this.
    uint64_t startFromFrameHookAt = 0;
    std::vector<uint64_t> fromStart;  // frames at which the routine ran
    std::vector<uint64_t> fromFrame;

protected:
    void OnStart() override { StartRoutine(Count(fromStart)); }
    void OnFrame() override {
        if (platform::Time::frameCount() == startFromFrameHookAt) {
            StartRoutine(Count(fromFrame));
        }
    }

private:
    // The coroutine keeps the reference across its waits, so the vector must outlive it; here both
    // vectors are members of the component that owns the routine.
    Routine Count(std::vector<uint64_t>& frames) {
        frames.push_back(platform::Time::frameCount());
        co_await platform::next_frame();
        frames.push_back(platform::Time::frameCount());
        co_await platform::next_frame();
        frames.push_back(platform::Time::frameCount());
    }
};

class RoutineTest : public testing::Test {
protected:
    // Must stay above waiter, whose initialiser creates an object in this world; members are
    // initialised in declaration order.
    World world;
    Waiter& waiter = world.scene.CreateObject("w").AddComponent<Waiter>();
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce_ThenResumesWhenGameTimeHasPassed) {
    world.Step();  // frame 1
    waiter.StartRoutine(waiter.WaitSecondsTwice(0.1f));
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{1}));
    world.Step(4);  // frames 2..5 at 0.02 s: 0.08 s passed
    EXPECT_EQ(waiter.resumedAt.size(), 1u);
    world.Step();  // frame 6: 0.1 s
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{1, 6}));
    world.Step(5);
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{1, 6, 11}));
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, SecondsWaitNeverCompletesAtTimeScaleZero_RealTimeWaitDoes) {
    // Both start at frame 0, where WaitSecondsTwice records its 0. With steps of 0.02 s, the
    // real-time wait of 0.05 s ends at frame 3 (0.06 s). Game time stands still for frames 1 to
    // 200 and then needs three more frames, so the seconds wait ends at 203.
    waiter.StartRoutine(waiter.WaitSecondsTwice(0.05f));
    waiter.StartRoutine(waiter.RealTime(0.05f));
    platform::Time::SetTimeScale(0.0f);
    world.Step(200);
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{0, 3}));
    platform::Time::SetTimeScale(1.0f);
    world.Step(3);
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{0, 3, 203}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    waiter.StartRoutine(waiter.EveryFrame(3));
    world.Step(5);
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, StartedFromTheStartOrFrameHook_NextFrameWaitsAWholeFrame) {
    // Routines resume after the frame hooks; one started inside them must not be resumed by
    // that same frame's resume pass.
    world.Step(2);
    HookStarter& starter = world.scene.CreateObject("starter").AddComponent<HookStarter>();
    starter.startFromFrameHookAt = 5;
    world.Step(6);  // frames 3..8; the start hook runs in frame 3
    // Starting records the current frame at once, here 3, and the two waits add 4 and 5. Resuming
    // in the starting frame as well would give 3, 3, 4.
    EXPECT_EQ(starter.fromStart, (std::vector<uint64_t>{3, 4, 5}));
    EXPECT_EQ(starter.fromFrame, (std::vector<uint64_t>{5, 6, 7}));
}

TEST_F(RoutineTest, StoppedByHandle_ByDisablingAndByDestroyingTheOwner) {
    RoutineHandle handle = waiter.StartRoutine(waiter.EveryFrame(100));
    world.Step(2);
    waiter.StopRoutine(handle);
    EXPECT_FALSE(handle);
    world.Step(2);
    EXPECT_EQ(waiter.resumedAt.size(), 2u);

    waiter.StartRoutine(waiter.EveryFrame(100));
    world.Step();
    waiter.SetEnabled(false);
    waiter.SetEnabled(true);  // re-enabling does not bring the routine back
    world.Step(3);
    EXPECT_EQ(waiter.resumedAt.size(), 3u);

    waiter.StartRoutine(waiter.EveryFrame(100));
    world.scene.Destroy(waiter.gameObject());
    world.Step(3);
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDisablesItsOwnerFinishesTheStepAndEnds) {
    waiter.StartRoutine(waiter.DisableSelfThenContinue());
    world.Step(4);
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{999}));
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesThatStartStopOrDestroyFromInsideThemselves) {
    waiter.StartRoutine(waiter.StartAnother());
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{100}));
    waiter.own = waiter.StartRoutine(waiter.StopOwnHandleThenContinue());
    world.Step(3);
    // In frame 1 the outer routine resumes before the one it started (101, then 1), and
    // StopOwnHandleThenContinue adds 500 last. Frame 2 brings just the final 2 from EveryFrame,
    // since 501 lies behind a wait that a stopped routine does not pass.
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{100, 101, 1, 500, 2}));
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);

    // The owner is destroyed while its routine runs; the routine's other siblings end too.
    std::vector<uint64_t> outlives;
    waiter.log = &outlives;
    waiter.StartRoutine(waiter.DestroyOwnerNow());
    waiter.StartRoutine(waiter.EveryFrame(100));
    world.Step(3);
    EXPECT_EQ(outlives, (std::vector<uint64_t>{700}));
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, DisabledComponentCannotStartARoutine) {
    waiter.SetEnabled(false);
    const RoutineHandle handle = waiter.StartRoutine(waiter.EveryFrame(3));
    EXPECT_FALSE(handle);
    world.Step(3);
    EXPECT_TRUE(waiter.resumedAt.empty());
}

// A frame bigger than a pool block: the buffer lives across the wait (volatile, so that no
// optimiser shrinks it to the one byte read back).
Routine Large(std::vector<uint64_t>& log) {
    volatile char buffer[platform::RoutineFramePool::kBlockSize * 2] = {};
    buffer[sizeof(buffer) - 1] = 7;
    co_await platform::next_frame();
    log.push_back(static_cast<uint64_t>(buffer[sizeof(buffer) - 1]));
}

Routine Idle() {
    co_await platform::next_frame();
}

TEST_F(RoutineTest, FramesComeFromThePoolAndGoBack_ALargeFrameOrAnEmptyPoolUsesTheHeap) {
    using Pool = platform::RoutineFramePool;
    // The pool counters are static, so the test compares with these starting values instead of
    // assuming zero.
    const int32_t inUse = Pool::InUse();
    const int64_t fallbacks = Pool::Fallbacks();
    waiter.StartRoutine(waiter.EveryFrame(2));
    EXPECT_EQ(Pool::InUse(), inUse + 1);
    world.Step(3);
    EXPECT_EQ(Pool::InUse(), inUse);
    EXPECT_EQ(Pool::Fallbacks(), fallbacks);

    std::vector<uint64_t> log;
    waiter.StartRoutine(Large(log));
    EXPECT_EQ(Pool::Fallbacks(), fallbacks + 1);
    EXPECT_EQ(Pool::InUse(), inUse);
    world.Step(2);
    EXPECT_EQ(log, (std::vector<uint64_t>{7}));

    // Every block taken: one more frame still works, from the heap, and all go back.
    std::vector<Routine> held;
    for (int32_t i = inUse; i < static_cast<int32_t>(Pool::kBlockCount); ++i) {
        // Calling the coroutine takes a block even though it is not started; the Routine object
        // keeps the block until held is cleared.
        held.push_back(Idle());
    }
    EXPECT_EQ(Pool::InUse(), static_cast<int32_t>(Pool::kBlockCount));
    waiter.StartRoutine(waiter.EveryFrame(1));
    EXPECT_EQ(Pool::Fallbacks(), fallbacks + 2);
    world.Step(2);
    // EveryFrame(2) resumed in frames 1 and 2. Three steps, then two for Large, bring the world to
    // frame 5, so the heap-backed routine resumes in frame 6.
    EXPECT_EQ(waiter.resumedAt, (std::vector<uint64_t>{1, 2, 6}));
    held.clear();
    EXPECT_EQ(Pool::InUse(), inUse);
    waiter.StartRoutine(waiter.EveryFrame(1));
    EXPECT_EQ(Pool::Fallbacks(), fallbacks + 2);
}

}  // namespace
