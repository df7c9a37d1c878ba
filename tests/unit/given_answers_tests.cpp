#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/entry/given_answers.hpp"
#include "core/runtime/runtime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "simulator/flow.hpp"
#include "simulator/state.hpp"

namespace {

using core::Key;

// The keys as text: characters as they are, Enter as '|'.
std::string keys_text(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& key : keys) {
        text += key.character == '\r' ? '|' : static_cast<char>(key.character);
    }
    return text;
}

TEST(GivenAnswers, EachAnswerIsItsCharactersOnAUsKeyboardThenEnter) {
    struct Case {
        const char* name;
        std::string_view list;
        std::string typed;
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"one answer", "g", "g|"},
        {"the x-y figure", "g,0,.9,90,3,0,.9,0,2,0,100", "g|0|.9|90|3|0|.9|0|2|0|100|"},
        {"empty answers", "t,,", "t|||"},
        {"a single blank", " ", " |"},
        {"signs, exponents, quotes and blanks", "\"g\",-1E-2,&H1F, 5", "\"g\"|-1E-2|&H1F| 5|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::GivenAnswers answers = core::read_given_answers(c.list);
        EXPECT_EQ(answers.error, "");
        EXPECT_EQ(keys_text(answers.keys), c.typed);
        for (const Key& key : answers.keys) {
            EXPECT_EQ(key, headless::key_for_character(static_cast<char>(key.character)))
                << "the key of " << static_cast<int>(key.character);
        }
    }
}

TEST(GivenAnswers, RefuseTooLongAndAnythingButPrintableAscii) {
    using namespace std::string_view_literals;
    struct Case {
        const char* name;
        std::string list;
        std::string error;
    };
    const Case cases[] = {
        {"one character too many", std::string(1001, '1'), "longer than 1000 characters"},
        {"far too many", std::string(1 << 20, 'g'), "longer than 1000 characters"},
        {"a NUL", std::string("g\0,0"sv), "character 2 (0x00) is not a printable ASCII character"},
        {"Escape", "g,\x1b[2J", "character 3 (0x1B) is not a printable ASCII character"},
        {"a line end", "g\n", "character 2 (0x0A) is not a printable ASCII character"},
        {"Delete", "\x7f", "character 1 (0x7F) is not a printable ASCII character"},
        {"a letter beyond ASCII", "\xc5\xa1",
         "character 1 (0xC5) is not a printable ASCII character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::GivenAnswers answers = core::read_given_answers(c.list);
        EXPECT_EQ(answers.error, c.error);
        EXPECT_TRUE(answers.keys.empty());
    }
    EXPECT_EQ(core::read_given_answers(std::string(1000, '1')).error, "") << "at the bound";
}

// The feed against a reader on another thread, while a user types as much as the room the feed
// leaves: every key of the feed comes, in order, and none of the user's is lost.
TEST(KeyFeedThreads, NeverLosesAKeyOfItsOwnNorLeavesTheUserNoRoom) {
    std::vector<Key> keys;
    keys.reserve(300);
    for (int i = 0; i < 300; ++i) {
        keys.push_back({static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 7)});
    }
    core::KeyboardBuffer buffer;
    core::KeyFeed feed(keys);
    std::vector<Key> read;
    std::atomic<bool> fed{false};
    std::thread reader([&] {
        while (!fed.load() || buffer.waiting() > 0) {
            if (auto key = buffer.pop()) {
                read.push_back(*key);
            }
            std::this_thread::yield();
        }
    });
    int user_keys_lost = 0;
    while (!feed.done()) {
        const bool pushed = feed.feed(buffer);
        const int waiting = buffer.waiting();
        if (pushed) {
            EXPECT_LE(waiting, core::KeyFeed::depth);
        }
        for (int i = waiting; i < core::KeyboardBuffer::capacity; ++i) {
            if (!buffer.push({'!', 0})) {
                ++user_keys_lost;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    fed.store(true);
    reader.join();
    EXPECT_EQ(user_keys_lost, 0);
    std::vector<Key> own;
    for (const Key& key : read) {
        if (key.character != '!') {
            own.push_back(key);
        }
    }
    EXPECT_EQ(own, keys);
}

// A headless platform that also types given keys through a feed, at every poll, as the
// desktop's window does at every turn of its loop.
class FedPlatform final : public headless::HeadlessPlatform {
  public:
    core::KeyFeed feed;

    void attach(core::Screen& screen, core::KeyboardBuffer& keyboard) override {
        HeadlessPlatform::attach(screen, keyboard);
        keyboard_ = &keyboard;
    }
    void yield() override {
        feed.feed(*keyboard_);
        HeadlessPlatform::yield();
    }
    void sleep_ms(int duration_ms) override {
        feed.feed(*keyboard_);
        HeadlessPlatform::sleep_ms(duration_ms);
    }
    void wait_for_press(const core::KeyboardBuffer& keys, std::uint64_t seen) override {
        // Fed keys come before any the script holds.
        if (feed.feed(*keyboard_)) {
            return;
        }
        HeadlessPlatform::wait_for_press(keys, seen);
    }

  private:
    core::KeyboardBuffer* keyboard_ = nullptr;
};

// One run of the whole program on a headless platform, halted as it enters its animation for
// the `animations`-th time.
struct ProgramRun {
    FedPlatform platform;
    core::Runtime runtime{platform};
    simulator::SimulatorState state;

    struct Halt {};

    void until_animation(int animations) {
        platform.idle_sleep_limit = 200;
        int seen = 0;
        simulator::start_up(state, runtime);
        try {
            simulator::run_stages(
                simulator::Stage::RestartPoint, state, runtime, [&](simulator::Stage stage) {
                    if (stage == simulator::Stage::Animation && ++seen == animations) {
                        throw Halt{};
                    }
                    return true;
                });
        } catch (const Halt&) {
        } catch (const headless::ScriptExhausted&) {
            ADD_FAILURE() << "the run waits for a key before its animation " << animations;
        }
    }

    core::Picture picture() {
        return runtime.screen().read([](const core::Picture& p) { return p; });
    }
};

// What the user typed, with its corrections, refusals and the keys of the animation in
// between, recorded as a list of answers; that list, typed into a fresh program, reaches the
// same figure.
TEST(AnswerRecord, TypesAgainWhatTheUserAnsweredAndReachesTheSameFigure) {
    ProgramRun typed;
    // A quoted mode answer; a refused DC component, a refused key and a Backspace; the
    // animation's keys p, x (ending the pause) and g; a second entry whose amplitude of 0 asks
    // for no phase.
    typed.platform.type("\"g\"\r0.7\r0\r.8x\b5\r0\r1\r0\r.8\r90\r2\r0\r100\r");
    typed.platform.type("px", 50);
    typed.platform.type("g", 50);
    typed.platform.type("0\r0\r0\r.5\r45\r3\r0\r60\r");
    typed.until_animation(2);
    ASSERT_FALSE(typed.platform.keys_pending());
    const auto list = typed.runtime.answer_record().text();
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, "\"g\",0.7,0,.5,0,1,0,.8,90,2,0,100,pxg0,0,0,.5,45,3,0,60");

    const core::GivenAnswers answers = core::read_given_answers(*list);
    ASSERT_EQ(answers.error, "");
    ProgramRun again;
    again.platform.feed = core::KeyFeed(answers.keys);
    again.until_animation(2);
    EXPECT_TRUE(typed.picture().pixels == again.picture().pixels) << "another picture";
    EXPECT_EQ(again.state.ux_n, typed.state.ux_n);
    EXPECT_EQ(again.state.uy_n, typed.state.uy_n);
    EXPECT_EQ(again.state.fy, typed.state.fy);
    EXPECT_EQ(again.state.points_per_cycle, typed.state.points_per_cycle);
    EXPECT_EQ(again.runtime.answer_record().text(), list);
}

TEST(AnswerRecord, KeepsWhatAListCannotHoldAsBlanksAndGivesUpBeyondItsBound) {
    core::AnswerRecord record;
    EXPECT_EQ(record.text(), "");
    record.entry_ended("");
    EXPECT_EQ(record.text(), " ") << "one empty answer is a blank, not an empty list";
    record.key_read(std::string{'\0', 72});
    record.key_read(",");
    record.entry_ended("a,b\x81");
    EXPECT_EQ(record.text(), ",  a b ");
    EXPECT_EQ(record.changes(), 2U);
    for (int i = 0; i < 200; ++i) {
        record.entry_ended("12345");
    }
    EXPECT_FALSE(record.text()) << "longer than a list may be";
    core::AnswerRecord keys;
    for (int i = 0; i < 5000; ++i) {
        keys.key_read("x");
    }
    EXPECT_FALSE(keys.text()) << "keys read without end";
}

}  // namespace
