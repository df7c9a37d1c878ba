// No frame shows half of a runtime operation: a key's echo at a prompt, the line end that
// scrolls after Enter, the end message. The presenter may copy the picture between any two
// changes of it, so here it takes a frame after every change: the screen's waker turns it at
// once, on virtual time, and it rests again straight after. Every frame must then show a
// picture that the program showed while it let time pass (before a key, between two keys,
// after the operation), never one from inside an operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/present/presenter.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "tests/unit/pausing_platform.hpp"

namespace {

using core::EntryKind;
using core::LineEnd;
using core::Picture;

const core::PixelLayout layout{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// The picture as a window would show it, reduced to a hash of its pixels.
std::uint64_t hash_of(const std::uint32_t* pixels) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (std::size_t i = 0; i < std::size_t{core::picture_width} * core::picture_height; ++i) {
        hash = (hash ^ pixels[i]) * 1099511628211ULL;
    }
    return hash;
}

std::uint64_t shown_as(const Picture& picture) {
    std::vector<std::uint32_t> pixels(std::size_t{core::picture_width} * core::picture_height);
    core::convert_frame(picture, core::palette_lookup(picture.palette, layout), pixels.data(),
                        core::picture_width);
    return hash_of(pixels.data());
}

// Every frame the presenter makes, as a hash.
class RecordingTarget final : public core::FrameTarget {
  public:
    std::optional<core::PixelRows> begin_upload() override {
        return core::PixelRows{texture_.data(), core::picture_width};
    }
    void end_upload() override { frames.push_back(hash_of(texture_.data())); }
    core::Size drawing_area() override { return {core::picture_width, core::picture_height}; }
    void show(const core::Rect& /*area*/, core::Scaling /*scaling*/) override {}

    std::vector<std::uint64_t> frames;

  private:
    std::vector<std::uint32_t> texture_ =
        std::vector<std::uint32_t>(std::size_t{core::picture_width} * core::picture_height);
};

// Notes the picture whenever the program lets time pass, before the scripted keys arrive.
struct NotingPlatform final : unit_testing::PausingPlatform {
    void note() {
        between.insert(screen->read([](const Picture& p) { return shown_as(p); }));
    }
    void before_pause() override { note(); }

    core::Screen* screen = nullptr;
    std::set<std::uint64_t> between;
};

// Something on every row, so that a scroll or a restore shows in every frame.
void decorate(core::Runtime& r) {
    r.set_colour(2, 0);
    for (int row = 1; row <= core::text_rows; ++row) {
        r.locate(row, 1 + (row * 7) % 70);
        r.print_text(std::string("row").append(std::to_string(row)), LineEnd::No);
    }
    r.set_colour(14, 0);
}

TEST(WholeChanges, NoFrameShowsHalfOfARuntimeOperation) {
    struct Case {
        const char* name;
        int row, column;
        std::string keys;
        std::function<void(core::Runtime&, NotingPlatform&)> operation;
    };
    const auto entry = [](EntryKind kind) {
        return [kind](core::Runtime& r, NotingPlatform& /*p*/) { r.input_value(kind); };
    };
    const std::vector<Case> cases = {
        {"digits, a rub-out and Enter at a number prompt", 20, 10, "12\b3\r",
         entry(EntryKind::Number)},
        {"a refused key, echoed and taken back", 20, 10, "1x5\r", entry(EntryKind::Number)},
        {"a tab of blanks in a text", 20, 10, "ab\tc\r", entry(EntryKind::Text)},
        {"code 7, whose pause comes after its change", 20, 10, "a\ab\r", entry(EntryKind::Text)},
        {"Enter on the bottom row, whose line end scrolls", 26, 10, "xyz\r",
         entry(EntryKind::Text)},
        {"typing past column 80 on the bottom row, and rubbing out across the wrap", 26, 76,
         "abcdefgh\b\b\b\b\b\r", entry(EntryKind::Text)},
        {"a text with line ends that scroll", 25, 5, "",
         [](core::Runtime& r, NotingPlatform& /*p*/) {
             r.print_text("one\rtwo\rthree", LineEnd::Yes);
         }},
        {"the end message over a row of text", 27, 1, "a",
         [](core::Runtime& r, NotingPlatform& p) {
             r.print_text("row 27 holds text", LineEnd::No);
             p.note();
             EXPECT_THROW(r.end_program(), headless::ProgramEnded);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotingPlatform platform;
        core::Runtime runtime(platform);
        platform.screen = &runtime.screen();
        platform.idle_sleep_limit = 50;
        runtime.open_screen();
        decorate(runtime);
        runtime.locate(c.row, c.column);

        auto now = std::chrono::steady_clock::time_point{};
        core::Presenter presenter(runtime.screen(), [&now] { return now; });
        RecordingTarget target;
        presenter.set_target(target, layout);
        // A frame of the change that woke it, then a slot later nothing new: at rest again,
        // so that the next change wakes it too.
        runtime.screen().set_waker([&] {
            now += presenter.frame_interval();
            presenter.turn();
            now += presenter.frame_interval();
            EXPECT_FALSE(presenter.turn()) << "at rest after each frame";
        });
        presenter.turn();
        now += presenter.frame_interval();
        ASSERT_FALSE(presenter.turn()) << "at rest before the operation";
        target.frames.clear();

        platform.note();
        // One key per look at the buffer, as a person types.
        for (const char key : c.keys) {
            platform.press(headless::key_for_character(key), 1);
        }
        c.operation(runtime, platform);
        platform.note();

        EXPECT_GE(target.frames.size(), std::max<std::size_t>(c.keys.size(), 1))
            << "a frame for every key at least";
        for (std::size_t i = 0; i < target.frames.size(); ++i) {
            EXPECT_TRUE(platform.between.count(target.frames[i]) == 1)
                << "frame " << i << " of " << target.frames.size()
                << " shows a picture from inside an operation";
        }
    }
}

}  // namespace
