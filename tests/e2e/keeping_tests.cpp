// What the window shows, kept: Ctrl+S saves the picture as a PNG and Ctrl+R records the frames
// as an animated GIF, in the pictures folder of a home of the test's own, and the program goes
// on as it was. The files are read back with a decoder other than the program's own. Answers
// given on the command line are typed as keys, and the command line's other options.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core_picture.hpp"
#include "program_test.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The window at its own size, 640x380, so that a shot is the picture pixel for pixel.
constexpr int picture_width = 640;
constexpr int picture_height = 380;

// A frame read back from a file, with how long it lasts (0 for a PNG).
struct Frame {
    Shot shot;
    int duration_ms = 0;
};

// Every frame of `path`, as Pillow decodes it; nothing on failure, with the reason in `error`.
std::optional<std::vector<Frame>> decode(const fs::path& path, std::string& error) {
    ChildProcess python(OSC_PYTHON, std::nullopt, {}, {OSC_DECODE_PICTURES, path.string()});
    if (!python.started()) {
        error = python.error();
        return std::nullopt;
    }
    const auto status = python.wait_for_exit(patience(30));
    if (!status || *status != ExitStatus{true, 0, 0}) {
        error = "the decoder failed: " + python.standard_error();
        return std::nullopt;
    }
    const std::string out = python.standard_output();
    std::vector<Frame> frames;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t line_end = out.find('\n', at);
        if (line_end == std::string::npos) {
            error = "the decoder's output ends in a header";
            return std::nullopt;
        }
        std::istringstream header(out.substr(at, line_end - at));
        Frame frame;
        header >> frame.shot.width >> frame.shot.height >> frame.duration_ms;
        const std::size_t count = static_cast<std::size_t>(frame.shot.width) *
                                  static_cast<std::size_t>(frame.shot.height);
        at = line_end + 1;
        if (!header || out.size() - at < count * 3) {
            error = "the decoder's output is cut short";
            return std::nullopt;
        }
        frame.shot.pixels.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            frame.shot.pixels[i] = {static_cast<std::uint8_t>(out[at + 3 * i]),
                                    static_cast<std::uint8_t>(out[at + 3 * i + 1]),
                                    static_cast<std::uint8_t>(out[at + 3 * i + 2])};
        }
        at += count * 3;
        frames.push_back(std::move(frame));
    }
    return frames;
}

// A home folder of the test's own, whose user-dirs.dirs names a pictures folder as a desktop
// in another language writes it; the program's messages to a desktop go to no bus.
class Keeping : public ProgramTest {
  protected:
    Keeping() {
        std::string name = (fs::temp_directory_path() / "oscilloscope-home-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr) {
            home_ = name;
            fs::create_directories(home_ / "config");
            fs::create_directories(pictures());
            std::ofstream(home_ / "config" / "user-dirs.dirs")
                << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Slike\"\n";
        }
    }
    ~Keeping() override {
        std::error_code ignored;
        if (!home_.empty()) {
            fs::remove_all(home_, ignored);
        }
    }

    Launch launch() const override {
        return {.arguments = {},
                .variables = {"HOME=" + home_.string(),
                              "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                              "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home_ / "no-bus").string()}};
    }

    fs::path pictures() const { return home_ / "Slike"; }

    // The files of the pictures folder with this extension, by name.
    std::vector<fs::path> files(const std::string& extension) const {
        std::vector<fs::path> found;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(pictures(), ignored)) {
            if (entry.path().extension() == extension) {
                found.push_back(entry.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // Waits until the program says on standard output that it saved a file, `count` lines of
    // `said` in all, and returns the path the last one names.
    ::testing::AssertionResult told(const std::string& said, std::size_t count, fs::path& path) {
        std::string out;
        const bool seen = wait_until(
            [&] {
                out = session().process().standard_output();
                std::size_t n = 0;
                for (std::size_t at = out.find(said); at != std::string::npos;
                     at = out.find(said, at + 1)) {
                    ++n;
                }
                return n >= count;
            },
            patience(20));
        if (!seen) {
            return ::testing::AssertionFailure()
                   << "standard output never said \"" << said << "\" " << count << " times: " << out
                   << session().process().standard_error();
        }
        const std::size_t at = out.rfind(said);
        const std::size_t end = out.find('\n', at);
        path = out.substr(at + said.size(), end - at - said.size());
        return ::testing::AssertionSuccess();
    }

    // Ctrl+S, and the PNG it saved, read back.
    ::testing::AssertionResult saves(std::size_t count, Shot& saved) {
        session().press_with_ctrl('s');
        fs::path path;
        if (auto said = told("saved the picture in ", count, path); !said) {
            return said;
        }
        if (path.parent_path() != pictures() || files(".png").size() != count) {
            return ::testing::AssertionFailure()
                   << "the picture went to " << path << "; the folder holds "
                   << files(".png").size() << " pictures";
        }
        std::string error;
        const auto frames = decode(path, error);
        if (!frames || frames->size() != 1) {
            return ::testing::AssertionFailure() << "cannot read " << path << ": " << error;
        }
        saved = frames->front().shot;
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult enter_xy(const std::string& delay) {
        if (auto asked = eventually("the mode question", asks_mode); !asked) {
            return asked;
        }
        session().type("g\r");
        std::vector<Answer> list = xy_answers("100");
        list[8].value = delay;
        return answers(list);
    }

    ::testing::AssertionResult moves() {
        const auto shot = session().shot();
        if (!shot || !session().wait_until_changed(*shot, patience(10))) {
            return ::testing::AssertionFailure() << "the animation stands still";
        }
        return ::testing::AssertionSuccess();
    }

  private:
    fs::path home_;
};

::testing::AssertionResult same_picture(const Shot& saved, const Shot& shown, const char* what) {
    if (saved == shown) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << what << ": the saved picture (" << saved.width << "x" << saved.height << ", "
           << save_picture(saved, "saved") << ") is not the window's ("
           << save_picture(shown, "shown") << ")";
}

TEST_F(Keeping, CtrlSSavesThePictureAtAPromptDuringTheAnimationAndInThePause) {
    // At the mode question with an answer half typed: the answer stays as it was.
    ASSERT_TRUE(eventually("the mode question", asks_mode));
    session().type("g");
    ASSERT_TRUE(session().wait_until_still(stillness(0.5), patience(10)));
    const Shot prompt = session().last();
    ASSERT_EQ(prompt.width, picture_width);
    ASSERT_EQ(prompt.height, picture_height);
    Shot saved;
    ASSERT_TRUE(saves(1, saved));
    EXPECT_TRUE(same_picture(saved, prompt, "at the mode question"));
    ASSERT_TRUE(session().wait_until_still(stillness(0.5), patience(10)));
    EXPECT_EQ(session().last(), prompt) << "Ctrl+S changed the picture";
    session().type("\r");
    ASSERT_TRUE(eventually("the x-y entry, the g typed before Ctrl+S its answer",
                           [](const Shot& s) { return asks(s, prompt::ux_j); }));

    // During the animation: the frame saved is one that the window showed about then, and the
    // beam goes on. A slow beam keeps each frame long enough for the test to see it; a shot of
    // this test's may still miss the one frame saved, so a few tries are allowed.
    session().type("0\r.8\r0\r1\r0\r.8\r90\r2\r");
    ASSERT_TRUE(answers({{prompt::delay, "1000000"}, {prompt::points, "100"}}));
    ASSERT_TRUE(eventually("the trace", [](const Shot& s) { return trace_dots(s) > 0; }));
    bool found = false;
    std::size_t count = 1;
    for (int attempt = 0; attempt < 5 && !found; ++attempt) {
        std::vector<Shot> shown;
        const auto grab_for = [&](std::chrono::milliseconds span) {
            const auto until = std::chrono::steady_clock::now() + span;
            while (std::chrono::steady_clock::now() < until) {
                if (auto shot = session().shot();
                    shot && (shown.empty() || *shot != shown.back())) {
                    shown.push_back(*shot);
                }
            }
        };
        grab_for(std::chrono::milliseconds(300));
        session().press_with_ctrl('s');
        grab_for(std::chrono::milliseconds(300));
        ++count;
        fs::path path;
        ASSERT_TRUE(told("saved the picture in ", count, path));
        std::string error;
        const auto frames = decode(path, error);
        ASSERT_TRUE(frames && frames->size() == 1) << error;
        for (const Shot& shot : shown) {
            found = found || frames->front().shot == shot;
        }
    }
    EXPECT_TRUE(found) << "no picture saved during the animation is one the window showed";
    ASSERT_TRUE(moves()) << "after Ctrl+S";

    // In the pause: the picture as it stands, and the pause goes on until a key.
    session().type("p");
    ASSERT_TRUE(session().wait_until_still(stillness(0.6), patience(10)));
    const Shot paused = session().last();
    ASSERT_TRUE(saves(count + 1, saved));
    EXPECT_TRUE(same_picture(saved, paused, "in the pause"));
    std::this_thread::sleep_for(stillness(0.5));
    ASSERT_TRUE(session().shot());
    EXPECT_EQ(session().last(), paused) << "Ctrl+S ended the pause";
    session().type("x");
    EXPECT_TRUE(moves()) << "after the pause";
}

TEST_F(Keeping, CtrlRTwiceRecordsTheFramesTheWindowShowedWithTheirTimes) {
    ASSERT_TRUE(enter_xy("1000000"));
    ASSERT_TRUE(eventually("the trace", [](const Shot& s) { return trace_dots(s) > 0; }));
    XConnection& x = session().x();
    const std::string title = x.title(session().window());
    const auto pressed = std::chrono::steady_clock::now();
    session().press_with_ctrl('r');
    std::string recording_title;
    ASSERT_TRUE(wait_until(
        [&] {
            recording_title = x.title(session().window());
            return recording_title != title;
        },
        patience(5)))
        << "the title does not say that the window is recorded";
    EXPECT_NE(recording_title.find("snimanje"), std::string::npos) << recording_title;
    const auto marked = std::chrono::steady_clock::now();
    // What the window shows while it is recorded, each picture once.
    std::vector<Shot> shown;
    while (std::chrono::steady_clock::now() - marked < std::chrono::milliseconds(2000)) {
        if (auto shot = session().shot(); shot && (shown.empty() || *shot != shown.back())) {
            shown.push_back(*shot);
        }
    }
    const auto stopping = std::chrono::steady_clock::now();
    session().press_with_ctrl('r');
    fs::path path;
    ASSERT_TRUE(told("s) in ", 1, path));
    const auto said = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_until([&] { return x.title(session().window()) == title; }, patience(5)))
        << "the title still says " << x.title(session().window());
    ASSERT_EQ(files(".gif"), std::vector<fs::path>{path});
    ASSERT_GE(shown.size(), 3U) << "the beam hardly moved";

    std::string error;
    const auto frames = decode(path, error);
    ASSERT_TRUE(frames) << error;
    ASSERT_GE(frames->size(), 2U);
    // Every picture this test saw is a frame of the recording, in the order it saw them.
    std::size_t next = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        while (next < frames->size() && (*frames)[next].shot != shown[i]) {
            ++next;
        }
        ASSERT_LT(next, frames->size())
            << "picture " << i << " of " << shown.size() << " that the window showed is not in the "
            << frames->size()
            << " frames of the recording, or not in order: " << save_picture(shown[i], "shown");
    }
    // Each frame is a new picture, lasting as long as the window showed it: in all, as long as
    // the recording ran, within what the frames' hundredths of a second round away.
    int total_ms = 0;
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const Frame& frame = (*frames)[i];
        EXPECT_EQ(frame.shot.width, picture_width);
        EXPECT_EQ(frame.shot.height, picture_height);
        EXPECT_GE(frame.duration_ms, 20) << "frame " << i;
        if (i > 0) {
            EXPECT_NE(frame.shot, (*frames)[i - 1].shot) << "frame " << i << " repeats the last";
        }
        total_ms += frame.duration_ms;
    }
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto least = duration_cast<milliseconds>(stopping - marked).count() - 10;
    const auto most = duration_cast<milliseconds>(said - pressed).count() + 10;
    EXPECT_GE(total_ms, least);
    EXPECT_LE(total_ms, most);
    EXPECT_TRUE(moves()) << "after the recording";
}

// Answers on the command line, typed into the dialogue as keys.
class GivenAnswers : public ProgramTest {
  protected:
    Launch launch() const override {
        return {.arguments = {"--answers", answers_}, .variables = {}};
    }
    std::string answers_ = "g,0,.9,90,3,0,.9,0,2,0";
};

TEST_F(GivenAnswers, TypeTheDialogueAsKeysWouldAndTheKeyboardGoesOnFromThere) {
    std::string error;
    const auto waiting = core_picture({"g\r0\r.9\r90\r3\r0\r.9\r0\r2\r0\r"}, error);
    ASSERT_TRUE(waiting) << error;
    ASSERT_TRUE(eventually("the points prompt, with every answer before it as typed",
                           [&](const Shot& s) { return s == *waiting; }));
    session().type("100\r");
    const auto animated = core_picture({"g\r0\r.9\r90\r3\r0\r.9\r0\r2\r0\r100\r", "=20"}, error);
    ASSERT_TRUE(animated) << error;
    const Area panel{0, 252, 379, 363};
    EXPECT_TRUE(eventually("the parameters of the animation", [&](const Shot& s) {
        for (int y = panel.top; y <= panel.bottom; ++y) {
            for (int x = panel.left; x <= panel.right; ++x) {
                if (s.at(x, y) != animated->at(x, y)) {
                    return false;
                }
            }
        }
        return trace_dots(s) > 0;
    }));
}

class RefusedGivenAnswer : public GivenAnswers {
  protected:
    RefusedGivenAnswer() { answers_ = "g,0.7"; }
};

TEST_F(RefusedGivenAnswer, IsAskedForAgainAndTheUserAnswers) {
    std::string error;
    const auto asked_again = core_picture({"g\r0.7\r"}, error);
    ASSERT_TRUE(asked_again) << error;
    ASSERT_TRUE(eventually("Ux(j) asked for again after 0.7",
                           [&](const Shot& s) { return s == *asked_again; }));
    session().type("0.5\r");
    EXPECT_TRUE(eventually("the next prompt", [](const Shot& s) { return asks(s, prompt::ux_n); }));
}

// The command line without a display: what it answers and how it ends.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // The start of what the program prints, on standard output for status 0, else on standard
    // error as its only line.
    std::string said;
};

TEST(CommandLine, HelpAndVersionNeedNoDisplayAndAWrongOptionIsOneLineAndStatusTwo) {
    const std::string control{'g', ',', '\x1b', '[', '2', 'J'};
    const std::vector<CommandCase> cases = {
        {"--help", {"--help"}, 0, "Usage: oscilloscope [--answers=LIST]\n"},
        {"-h", {"-h"}, 0, "Usage: oscilloscope"},
        {"--version", {"--version"}, 0, "oscilloscope (Osciloskop) 1.0.0\n"},
        {"an unknown option", {"--colour"}, 2, "oscilloscope: unknown option '--colour'"},
        {"an argument", {"figure.txt"}, 2, "oscilloscope: unexpected argument 'figure.txt'"},
        {"--answers without its list", {"--answers"}, 2, "oscilloscope: --answers needs"},
        {"answers far too long",
         {"--answers=" + std::string(100000, '1')},
         2,
         "oscilloscope: --answers: longer than 1000 characters"},
        {"answers with control characters",
         {"--answers", control},
         2,
         "oscilloscope: --answers: character 3 (0x1B) is not a printable ASCII character"},
        {"answers with a line end",
         {"--answers=g\n0"},
         2,
         "oscilloscope: --answers: character 2 (0x0A)"},
        {"answers beyond ASCII",
         {"--answers=g,\xc5\xa1"},
         2,
         "oscilloscope: --answers: character 3 (0xC5)"},
        {"answers twice", {"--answers=g", "--answers=t"}, 2, "oscilloscope: --answers is given"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess program(OSC_PROGRAM_PATH, std::nullopt, {}, c.arguments);
        ASSERT_TRUE(program.started()) << program.error();
        const auto status = program.wait_for_exit(patience(10));
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, (ExitStatus{true, c.status, 0})) << program.standard_error();
        const std::string out = program.standard_output();
        const std::string err = program.standard_error();
        if (c.status == 0) {
            EXPECT_EQ(out.rfind(c.said, 0), 0U) << out;
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind(c.said, 0), 0U) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(err.find('\x1b'), std::string::npos)
                << "a control character reached the terminal";
            EXPECT_LT(err.size(), 200U);
            EXPECT_EQ(out, "");
        }
    }
}

}  // namespace
}  // namespace e2e
