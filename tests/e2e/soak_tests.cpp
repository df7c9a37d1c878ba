// The real program switched between the modes again and again, as a user would type it: its
// resident size, threads and open files, read from /proc, must not grow with the passes.

#include <dirent.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "program_test.hpp"

namespace e2e {
namespace {

struct ProcessUsage {
    long rss_kib = -1;
    int threads = -1;
    int open_files = -1;
};

std::optional<ProcessUsage> usage_of(pid_t pid) {
    const std::string base = std::string{"/proc/"}.append(std::to_string(pid));
    ProcessUsage u;
    std::FILE* status = std::fopen((base + "/status").c_str(), "r");
    if (status == nullptr) {
        return std::nullopt;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        std::sscanf(line, "VmRSS: %ld kB", &u.rss_kib);
        std::sscanf(line, "Threads: %d", &u.threads);
    }
    std::fclose(status);
    DIR* fds = opendir((base + "/fd").c_str());
    if (fds == nullptr) {
        return std::nullopt;
    }
    u.open_files = 0;
    while (const dirent* entry = readdir(fds)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            ++u.open_files;
        }
    }
    closedir(fds);
    if (u.rss_kib < 0 || u.threads < 0) {
        return std::nullopt;
    }
    return u;
}

class ProgramSoak : public ProgramTest {};

TEST_F(ProgramSoak, SixtyModeSwitchesKeepResidentSizeThreadCountAndOpenFilesFlat) {
    constexpr int passes = 60;
    // The first passes settle the allocator, the X connection's buffers and the presenter.
    constexpr int settled = 10;

    ASSERT_TRUE(eventually("the mode question", asks_mode));
    ASSERT_TRUE(session().type("t\r"));
    ASSERT_TRUE(answers({{prompt::uy_j, "0"},
                         {prompt::uy_n, ".8"},
                         {prompt::tetay, "0"},
                         {prompt::fy, "2"},
                         {prompt::delay, "0"},
                         {prompt::points, "9"}}));

    std::optional<ProcessUsage> first;
    long highest_rss = 0;
    for (int pass = 0; pass < passes; ++pass) {
        SCOPED_TRACE(pass);
        const bool to_xy = pass % 2 == 0;
        // Differs from the pass before, so that the display of this pass's values is told
        // apart from the last one.
        const std::string points = std::to_string(10 + pass % 7);
        // The whole pass typed blind: the mode key waits for the end of a step, then the
        // entry takes a key every 10 ms, faster than these come.
        const std::string keys = to_xy ? std::string{"g0\r.8\r0\r1\r0\r.8\r90\r2\r0\r"}
                                       : std::string{"t0\r.8\r0\r2\r0\r"};
        ASSERT_TRUE(session().type(keys + points + "\r"));
        ASSERT_TRUE(eventually("the new animation", [&](const Shot& s) {
            const bool row_20 = to_xy ? shows_text(s, 20, 5, "Ux(j)= 0 ", colour::light_red)
                                      : read_text(s, 20, 5, 37) == std::string(37, ' ');
            return row_20 &&
                   shows_text(s, 23, 7, "Broj tacaka za jedan ciklus: " + points + " ",
                              colour::light_blue) &&
                   trace_dots(s) > 0;
        }));
        if (pass < settled) {
            continue;
        }
        const auto now = usage_of(session().process().pid());
        ASSERT_TRUE(now) << "cannot read /proc for the program";
        if (!first) {
            first = now;
        }
        EXPECT_EQ(now->threads, first->threads);
        EXPECT_EQ(now->open_files, first->open_files);
        highest_rss = std::max(highest_rss, now->rss_kib);
    }
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (A sanitizer build holds freed memory back on purpose, and its resident size grows.)
    constexpr long rss_slack_kib = 2048;
    EXPECT_LE(highest_rss, first->rss_kib + rss_slack_kib)
        << "resident size grew from " << first->rss_kib << " KiB";
#endif

    ASSERT_TRUE(session().type("q"));
    ASSERT_TRUE(eventually("the end message after q", shows_end_message));
    ASSERT_TRUE(session().type("x"));
    const auto status = session().process().wait_for_exit(patience(5));
    ASSERT_TRUE(status) << "a key at the end message did not end the program";
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << describe(*status);
}

}  // namespace
}  // namespace e2e
