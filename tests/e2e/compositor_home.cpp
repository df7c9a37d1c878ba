/*
 * Creates a temporary folder tree for a compositor and prepares the command prefix that starts
 * programs in it under the right user. make() builds the folders and, only under root, looks up
 * the unprivileged user, gives it the runtime folder and fills the setpriv prefix. as_user() and
 * make_writable() both depend on that prefix, whose emptiness stands for "not root". The
 * destructor removes the tree.
 */
#include "compositor_home.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {

// The unprivileged user a compositor runs as under root; scripts/install-deps.sh makes it.
constexpr const char* compositor_user = "osc-compositor";

}  // namespace

std::unique_ptr<CompositorHome> CompositorHome::make(std::string& error) {
    std::unique_ptr<CompositorHome> home(new CompositorHome);
    std::string folder =
        (std::filesystem::temp_directory_path() / "oscilloscope-compositor-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        error = std::string{"mkdtemp: "}.append(std::strerror(errno));
        return nullptr;
    }
    // Recorded before anything else can fail, so that an early return lets the destructor remove
    // the folder.
    home->folder_ = folder;
    home->runtime_ = home->folder_ / "runtime";
    std::filesystem::create_directory(home->runtime_);
    if (geteuid() == 0) {
        const passwd* user = getpwnam(compositor_user);
        if (user == nullptr) {
            error = std::string{"no user "}
                        .append(compositor_user)
                        .append(
                            " to run the compositor as (bash scripts/install-deps.sh test "
                            "makes it)");
            return nullptr;
        }
        home->user_ = user->pw_uid;
        home->group_ = user->pw_gid;
        // The compositor reads its folder and owns its runtime folder, as a session's would.
        std::filesystem::permissions(home->folder_, std::filesystem::perms(0755));
        if (chown(home->runtime_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            error = std::string{"chown: "}.append(std::strerror(errno));
            return nullptr;
        }
        // A change of uid and gid alone would keep root's supplementary groups, hence
        // --clear-groups; the closing "--" keeps setpriv from reading the command's options as its
        // own.
        home->as_user_ = {"setpriv", std::string{"--reuid="}.append(std::to_string(user->pw_uid)),
                          std::string{"--regid="}.append(std::to_string(user->pw_gid)),
                          "--clear-groups", "--"};
    }
    // Comes after the chown, so the one user let in is the compositor's; root may still change the
    // mode then.
    std::filesystem::permissions(home->runtime_, std::filesystem::perms(0700));
    return home;
}

CompositorHome::~CompositorHome() {
    if (!folder_.empty()) {
        // The overload with an error code does not throw, which would end the test program from a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::vector<std::string> CompositorHome::as_user(const std::vector<std::string>& command) const {
    std::vector<std::string> whole = as_user_;
    whole.insert(whole.end(), command.begin(), command.end());
    return whole;
}

bool CompositorHome::make_writable(const std::filesystem::path& path, std::string& error) const {
    std::error_code failed;
    std::filesystem::create_directories(path, failed);
    if (failed) {
        error =
            std::string{"cannot make "}.append(path.string()).append(": ").append(failed.message());
        return false;
    }
    // A folder that exists already is no error above and still changes hands here. Only the last
    // folder of the path does; parents made on the way stay root's.
    if (!as_user_.empty() && chown(path.c_str(), user_, group_) != 0) {
        error = std::string{"chown: "}.append(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace e2e
