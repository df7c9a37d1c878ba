// How the program waits for keys: paced while keys wait, asleep while none do, and awake again
// the moment one comes. Times are the headless platform's virtual milliseconds.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#endif

#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "tests/unit/pausing_platform.hpp"

namespace {

using core::EntryKind;

// Notes when the picture changed, as the program's next sleep, look or wait finds it, and how
// much of the time the program spent asleep rather than waiting for a key.
struct Recorder final : unit_testing::PausingPlatform {
    const core::Screen* screen = nullptr;
    std::uint64_t seen_changes = 0;
    std::vector<std::uint64_t> changed_at_ms;
    std::uint64_t slept_ms = 0;

    void sleep_ms(int duration_ms) override {
        slept_ms += static_cast<std::uint64_t>(duration_ms);
        PausingPlatform::sleep_ms(duration_ms);
    }

  private:
    void before_pause() override {
        if (screen->changes() != seen_changes) {
            seen_changes = screen->changes();
            changed_at_ms.push_back(elapsed_ms());
        }
    }
};

// A runtime on the recorder, with the picture as open_screen leaves it taken as seen.
struct RecordedRun {
    Recorder platform;
    core::Runtime runtime{platform};
    core::KeyboardBuffer& keys = runtime.keyboard();

    RecordedRun() {
        runtime.open_screen();
        platform.screen = &runtime.screen();
        platform.seen_changes = runtime.screen().changes();
    }
};

TEST(KeyWaits, AnEntryPacesWaitingKeysAndTakesTheFirstAfterARestAtOnce) {
    struct Typed {
        std::string text;
        std::uint64_t at_ms;
    };
    struct Case {
        const char* name;
        std::vector<Typed> typed;
        std::string answer;
        // The cursor as the entry begins, then each key other than Enter as it is taken.
        std::vector<std::uint64_t> shown_ms;
        std::uint64_t ended_ms;
    };
    const std::vector<std::uint64_t> flood_ms = {0,   500, 510, 520, 530, 540, 550, 560,
                                                 570, 580, 590, 600, 610, 620, 630, 640};
    const Case cases[] = {
        {"a key after a rest is taken as it comes",
         {{"a", 1003}, {"\r", 2000}},
         "a",
         {0, 1003},
         2000},
        {"keys that come within the period wait for it",
         {{"a", 1003}, {"b", 1005}, {"c", 1007}, {"\r", 1008}},
         "abc",
         {0, 1003, 1013, 1023},
         1033},
        {"a rest between keys ends the pacing",
         {{"a", 1003}, {"b", 1005}, {"c", 1040}, {"\r", 1041}},
         "abc",
         {0, 1003, 1013, 1040},
         1050},
        {"keys waiting as the entry begins are paced from its start",
         {{"xy\r", 0}},
         "xy",
         {0, 0, 10},
         20},
        {"a flood fills the buffer, loses the rest, and is then paced",
         {{"abcdefghijklmnopqrst", 500}, {"\r", 2000}},
         "abcdefghijklmno",
         flood_ms,
         2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedRun run;
        for (const Typed& t : c.typed) {
            for (const char character : t.text) {
                run.platform.press_at_ms(headless::key_for_character(character), t.at_ms);
            }
        }
        EXPECT_EQ(run.runtime.input_value(EntryKind::Text).text, c.answer);
        EXPECT_EQ(run.platform.changed_at_ms, c.shown_ms);
        EXPECT_EQ(run.platform.elapsed_ms(), c.ended_ms) << "Enter ended the entry then";
        EXPECT_EQ(run.platform.slept_ms, 10 * (c.shown_ms.size() - 1))
            << "it slept only to pace the keys it took; every rest was a wait";
    }
}

TEST(KeyWaits, AWaitThatNoKeyWillEndIsReportedAtOnce) {
    struct Case {
        const char* name;
        std::function<void(core::Runtime&)> wait;
        std::vector<std::uint64_t> script_ms;  // when the scripted keys come
        std::uint64_t reported_ms;
    };
    const Case cases[] = {
        {"an entry, after its last key's period",
         [](core::Runtime& r) { r.input_value(EntryKind::Number); },
         {300},
         310},
        {"the pause", [](core::Runtime& r) { r.wait_key(); }, {}, 0},
        {"the end message", [](core::Runtime& r) { r.end_program(); }, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::HeadlessPlatform platform;
        core::Runtime runtime{platform};
        core::KeyboardBuffer& keys = runtime.keyboard();
        runtime.open_screen();
        keys.push(headless::key_for_character('1'));  // waiting before the wait began
        for (const std::uint64_t at_ms : c.script_ms) {
            platform.press_at_ms(headless::key_for_character('2'), at_ms);
        }
        EXPECT_THROW(c.wait(runtime), headless::ScriptExhausted);
        EXPECT_EQ(platform.elapsed_ms(), c.reported_ms) << "nothing ran on after the last key";
        EXPECT_LT(platform.polls(), 10u) << "and nothing looked for keys on a timer";
    }
}

// The window side's thread pushes, the simulator's thread sleeps in the buffer's own wait: no
// key may be slept through, whenever it comes. A missed wake-up leaves the entry asleep with a
// key waiting, which the typist below notices.
struct BlockingPlatform final : core::Platform {
    void attach(core::Screen& /*screen*/, core::KeyboardBuffer& /*keyboard*/) override {}
    void open_screen() override {}
    void set_resize_smoothing() override {}
    void wait_for_window() override {}
    void centre_window() override {}
    void set_window_title(const std::string& /*title*/) override {}
    // The pace is not under test here; the wake-ups are.
    void sleep_ms(int /*duration_ms*/) override {}
    void yield() override {
        looks.fetch_add(1, std::memory_order_release);
        std::this_thread::yield();
    }
    [[noreturn]] void end_process(int status) override { throw headless::ProgramEnded{status}; }

    // Every look at the buffer, from the entry's read_key.
    std::atomic<std::uint64_t> looks{0};
};

TEST(KeyWaitThreads, AnEntryAsleepForKeysWakesForEveryKeyFromAnotherThread) {
    BlockingPlatform platform;
    core::Runtime runtime{platform};
    runtime.open_screen();
    core::KeyboardBuffer& keys = runtime.keyboard();
    constexpr int typed = 3000;
    std::string answer;
    std::atomic<bool> ended{false};
    std::thread simulator([&] {
        answer = runtime.input_value(EntryKind::Text).text;
        ended.store(true, std::memory_order_release);
    });

    // Each key goes in after the entry's latest look at the buffer, following a spin of varying
    // length, so that it lands at varying points of the entry's taking a key, finding none,
    // falling asleep and sleeping. Then the next look must come. The entry looks within
    // microseconds; the deadlines only keep a missed wake-up from hanging the run.
    bool missed = false;
    std::atomic<int> sink{0};
    const auto next_look = [&](std::uint64_t looked) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (platform.looks.load(std::memory_order_acquire) == looked) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    };
    for (int i = 0; i < typed && !missed; ++i) {
        const std::uint64_t looked = platform.looks.load(std::memory_order_acquire);
        for (int spin = 0; spin < (i * 7) % 200; ++spin) {
            sink.fetch_add(1, std::memory_order_relaxed);
        }
        keys.push(headless::key_for_character('a'));
        missed = !next_look(looked);
    }
    keys.push(headless::key_for_character('\r'));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ended.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() > deadline + std::chrono::minutes(1)) {
            // Not even a stream of Enters wakes it: no push wakes a sleeping entry at all.
            std::fputs("the entry sleeps through every key\n", stderr);
            std::abort();
        }
        if (std::chrono::steady_clock::now() > deadline) {
            missed = true;
            // Enter after Enter, so that the thread can be joined.
            keys.push(headless::key_for_character('\r'));
        }
        std::this_thread::yield();
    }
    simulator.join();
    EXPECT_FALSE(missed) << "the entry slept through a key";
    EXPECT_EQ(answer, std::string(255, 'a')) << "every key was taken, the 255 it can hold kept";
}

#if defined(__linux__)
// Whether thread `tid` of this process sleeps in the kernel in a futex wait, which is where the
// buffer's wait ends up after its first spins: its state is S, and its system call the futex.
bool asleep_in_a_futex(pid_t tid) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::ifstream stat(task + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name, which is in parentheses and may hold blanks of its own.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] != 'S') {
        return false;
    }
    std::ifstream call(task + "/syscall");
    long number = -1;
    call >> number;
    return number == SYS_futex;
}

// The test above lets the typist push at any moment, but the wait spins before it sleeps, so
// its keys nearly always come before the entry is really asleep. Here every key comes only
// once the entry's thread sleeps in the kernel, so that a push that fails to wake a sleeper
// leaves it asleep for good, which the deadline turns into a failure. (Linux only: it reads
// the thread's state in /proc, which WebAssembly has not.)
TEST(KeyWaitThreads, AnEntryFallenAsleepForAKeyWakesWhenItComes) {
    BlockingPlatform platform;
    core::Runtime runtime{platform};
    runtime.open_screen();
    core::KeyboardBuffer& keys = runtime.keyboard();
    std::atomic<pid_t> reader{0};
    std::string answer;
    std::thread simulator([&] {
        reader.store(gettid(), std::memory_order_release);
        answer = runtime.input_value(EntryKind::Text).text;
    });
    while (reader.load(std::memory_order_acquire) == 0) {
        std::this_thread::yield();
    }
    // Bounds that only keep a fault from hanging the run, within the test's own timeout: falling
    // asleep takes microseconds, and so does waking.
    const auto within = [](std::chrono::seconds bound, const auto& done) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return true;
    };
    constexpr int typed = 40;
    for (int i = 0; i <= typed; ++i) {
        if (!within(std::chrono::seconds(15), [&] { return asleep_in_a_futex(reader); })) {
            ADD_FAILURE() << "the entry never fell asleep waiting for key " << i + 1;
            keys.push(headless::key_for_character('\r'));
            break;
        }
        const std::uint64_t looked = platform.looks.load(std::memory_order_acquire);
        keys.push(headless::key_for_character(i < typed ? 'a' : '\r'));
        const bool woke = within(std::chrono::seconds(10), [&] {
            return platform.looks.load(std::memory_order_acquire) != looked;
        });
        if (!woke) {
            // Nothing else will wake it, so the thread cannot be joined.
            std::fprintf(stderr, "the entry slept through key %d, which came while it slept\n",
                         i + 1);
            std::abort();
        }
    }
    simulator.join();
    EXPECT_EQ(answer, std::string(typed, 'a'));
}
#endif

}  // namespace
