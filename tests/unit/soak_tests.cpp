// A long run of the real stage driver: a thousand mode switches through g and t, each into a
// short animation, with now and then a pause, a refused value and a corrected typing error.
// Whatever a pass leaves behind would pile up here, so the process's memory, threads and open
// files are looked at when every animation begins and must stay where they were.

#include <dirent.h>
#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"
#include "simulator_fixture.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OSC_SANITIZED_ALLOCATOR 1
// The sanitizers' allocator keeps its own books; glibc's statistics do not see it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

struct Usage {
    std::size_t heap_bytes = 0;
    long rss_kib = 0;
    int threads = 0;
    int open_files = 0;
};

std::size_t heap_in_use() {
#ifdef OSC_SANITIZED_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Entries of a /proc directory, without "." and "..".
int entries(const char* path) {
    DIR* dir = opendir(path);
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            ++count;
        }
    }
    closedir(dir);
    return count;
}

long resident_kib() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kib;
}

// The heap first, before the reading of /proc allocates anything of its own.
Usage usage_now() {
    Usage u;
    u.heap_bytes = heap_in_use();
    u.rss_kib = resident_kib();
    u.threads = entries("/proc/self/task");
    // The directory being read is one more open file, the same every time.
    u.open_files = entries("/proc/self/fd");
    return u;
}

// One pass: the key that leaves the animation for the other mode's entry and the values typed
// there. Some passes pause first, refuse a value or take a typing error back.
// Each character one poll after the previous one, as fast as a line entry takes them.
void type(headless::HeadlessPlatform& platform, std::string_view text) {
    for (const char c : text) {
        platform.press(headless::key_for_character(c), 1);
    }
}

void script_pass(headless::HeadlessPlatform& platform, int pass) {
    const bool to_xy = pass % 2 == 0;
    const bool eventful = pass % 10 == 3;
    // A few steps of the new animation, sometimes past the end of its first cycle.
    const std::uint64_t steps_before_key = 2 + static_cast<std::uint64_t>(pass % 9);
    if (eventful) {
        platform.press(headless::key_for_character('p'), steps_before_key);
        platform.press(headless::key_for_character('x'), 2);
        platform.press(headless::key_for_character(to_xy ? 'g' : 't'), 1);
    } else {
        platform.press(headless::key_for_character(to_xy ? 'g' : 't'), steps_before_key);
    }
    const std::string points = std::to_string(3 + pass % 5);
    if (to_xy) {
        type(platform, eventful ? "0.7\r0.2\r" : "0.2\r");
        type(platform, ".7\r45\r3\r-.1\r");
        type(platform, eventful ? ".95\r.9\r" : ".9\r");
        type(platform, "30\r2\r0\r");
    } else {
        type(platform, eventful ? "-.3\r.8\r.6\r0\r15\b\b2\r0\r" : "-.3\r.6\r0\r2\r0\r");
    }
    type(platform, points);
    type(platform, "\r");
}

TEST(Soak, AThousandModeSwitchesKeepHeapResidentSizeThreadCountAndOpenFilesFlat) {
    constexpr int switches = 1000;
    // Passes before this one warm up the allocator's pools and the picture copies.
    constexpr std::size_t settled = 50;

    simulator_testing::ObservedPlatform platform;
    core::Runtime runtime(platform);
    simulator::SimulatorState state;
    platform.idle_sleep_limit = 200;

    std::vector<Usage> samples;
    samples.reserve(switches + 2);
    int pass = 0;
    // The keys of the next pass are queued only when the previous ones are used up, so that the
    // script's own storage stays the same size from pass to pass.
    type(platform, "t\r-.3\r.6\r0\r2\r0\r4\r");
    platform.on_key_read = [&] {
        const bool animation_begins = state.cycle_index == 1 && state.phase == 0;
        if (!animation_begins) {
            return;
        }
        samples.push_back(usage_now());
        if (pass < switches) {
            script_pass(platform, pass++);
        } else {
            platform.press(headless::key_for_character('q'), 3);
            platform.press(headless::key_for_character('x'), 2);
        }
    };
    EXPECT_THROW(simulator::run_simulator(state, runtime), headless::ProgramEnded);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(switches) + 1) << "one per animation";

    const Usage& first = samples[settled];
    std::size_t highest_heap = 0;
    long highest_rss = 0;
    for (std::size_t i = settled; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        const Usage& u = samples[i];
        ASSERT_EQ(u.threads, first.threads);
        ASSERT_EQ(u.open_files, first.open_files);
        highest_heap = std::max(highest_heap, u.heap_bytes);
        highest_rss = std::max(highest_rss, u.rss_kib);
    }
    // Anything kept per pass, even the smallest block, adds up to more than this over 950
    // passes; the slack is for the allocator's rounding of blocks that are reused.
    constexpr std::size_t heap_slack = 4096;
    EXPECT_LE(highest_heap, first.heap_bytes + heap_slack)
        << "heap in use grew from " << first.heap_bytes << " bytes";
#ifndef OSC_SANITIZED_ALLOCATOR
    // (The address sanitizer holds freed memory back in quarantine, which grows the resident
    // size by design.)
    constexpr long rss_slack_kib = 1024;
    EXPECT_LE(highest_rss, first.rss_kib + rss_slack_kib)
        << "resident size grew from " << first.rss_kib << " KiB";
#endif
    EXPECT_EQ(state.time_mode_on, 1) << "the last switch went to time mode";
    EXPECT_FALSE(platform.keys_pending());
}

}  // namespace
