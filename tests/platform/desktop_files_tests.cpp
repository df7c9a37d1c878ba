/*
 * Tests the file and text helpers behind saving a picture and reporting it. The folder lookup and
 * the two text functions get strings and are compared with exact results, so they need no files.
 * Creating a picture file runs against a real temporary folder, made afresh for the test and
 * removed after it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/sdl/notifications.hpp"
#include "platform/sdl/pictures_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Each row is the text of a whole settings file and the folder expected for the home /home/ana,
// with nullopt where the value must be refused. Accepted values are quoted and start with / or
// $HOME/, and only a comment may follow. The trace names the row that fails, and the others still
// run.
TEST(PicturesDir, ReadsOnlyTheConventionsOwnForms) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"under the home", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ana/Pictures"},
        {"the home itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ana/"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/slike\"\n", "/srv/slike"},
        {"among the others, indented, with comments",
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Slike\" # "
         "mine\n",
         "/home/ana/Slike"},
        {"escapes", "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\$c\"\n", "/home/ana/a \"b\" $c"},
        {"the last one counts", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},
        {"a later bad one counts too", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"b\"\n",
         std::nullopt},
        {"none", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
        {"another variable", "XDG_PICTURES_DIR=\"$USER/Pictures\"\n", std::nullopt},
        {"$HOME without a slash", "XDG_PICTURES_DIR=\"$HOMEPAGE\"\n", std::nullopt},
        {"a command", "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", std::nullopt},
        {"backquotes", "XDG_PICTURES_DIR=\"/a`id`\"\n", std::nullopt},
        {"a substitution later", "XDG_PICTURES_DIR=\"$HOME/$(id)\"\n", std::nullopt},
        {"an escaped $HOME is a name", "XDG_PICTURES_DIR=\"\\$HOME/x\"\n", std::nullopt},
        {"no closing quote", "XDG_PICTURES_DIR=\"/a\n", std::nullopt},
        {"something after it", "XDG_PICTURES_DIR=\"/a\"; rm x\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sdl::xdg_pictures_dir(c.text, "/home/ana"), c.folder);
    }
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero byte and what follows. A plain literal would end at /a, and the
    // text would be refused for its missing quote instead.
    const std::string with_nul(std::string("XDG_PICTURES_DIR=\"/a\0b\"\n"sv));
    EXPECT_EQ(sdl::xdg_pictures_dir(with_nul, "/home/ana"), std::nullopt);
}

class Folder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "oscilloscope-files-XXXXXX").string();
        // mkdtemp writes the unique name over the Xs, so it needs a writable buffer. folder_ is
        // set only once the directory exists.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder_ = name;
    }
    // Removes links themselves, not what they point to.
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(Folder, ANewFileNeverReplacesOneThereAndNeverFollowsALink) {
    std::tm when{};
    // Years count from 1900 and months from 0, so this is December 2026, matching the file names
    // below.
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 20;
    when.tm_hour = 14;
    when.tm_min = 30;
    when.tm_sec = 5;
    std::ofstream(folder_ / "osciloskop-2026-12-20-143005.png") << "kept";
    // A link by the second name, to a file elsewhere that must stay as it is.
    std::ofstream(folder_ / "elsewhere") << "kept too";
    fs::create_symlink(folder_ / "elsewhere", folder_ / "osciloskop-2026-12-20-143005-2.png");
    // The plain name is taken by a file and -2 by a link, so the first free name is -3.
    const sdl::NewFile file = sdl::create_picture_file(folder_.string(), when, "png");
    ASSERT_GE(file.fd, 0) << file.error;
    EXPECT_EQ(file.path, (folder_ / "osciloskop-2026-12-20-143005-3.png").string());
    // The descriptor comes back open for writing, and closing it is left to the caller.
    ASSERT_EQ(write(file.fd, "new", 3), 3);
    close(file.fd);
    std::string kept;
    std::ifstream(folder_ / "osciloskop-2026-12-20-143005.png") >> kept;
    EXPECT_EQ(kept, "kept");
    // Extraction stops at the space, so "kept too" reads back as "kept".
    std::ifstream(folder_ / "elsewhere") >> kept;
    EXPECT_EQ(kept, "kept");

    // A folder that does not exist is reported, not created: no descriptor, and a message saying
    // what failed.
    const sdl::NewFile nowhere =
        sdl::create_picture_file((folder_ / "missing").string(), when, "png");
    EXPECT_EQ(nowhere.fd, -1);
    EXPECT_NE(nowhere.error.find("cannot open the folder"), std::string::npos) << nowhere.error;
}

// The limit counts the characters kept, without the dots: 3 gives "abc...". Letters outside ASCII
// pass unchanged.
TEST(Printable, EscapesControlCharactersAndShortens) {
    EXPECT_EQ(sdl::printable("a\x1b[2J\nb\x7f"), "a\\x1B[2J\\x0Ab\\x7F");
    EXPECT_EQ(sdl::printable("abcdef", 3), "abc...");
    EXPECT_EQ(sdl::printable("šumadija"), "šumadija");
}

TEST(ValidUtf8, ReplacesWhatTheBusWouldRefuse) {
    EXPECT_EQ(sdl::valid_utf8("Slika je sačuvana"), "Slika je sačuvana");
    // The explicit length 5 takes in the zero byte, and splitting the literal keeps b out of the
    // \xff escape. Both bad bytes become U+FFFD, the zero included, although it is valid UTF-8.
    EXPECT_EQ(sdl::valid_utf8(std::string("a\xff"
                                          "b\0c",
                                          5)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c");
}

}  // namespace
