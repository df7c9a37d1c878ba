#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// Where a Wayland compositor of the test's own lives: a folder of its own, with a runtime
// folder in it for its socket, both removed when the object goes. Compositors will not run as
// root, or expect a user's session: under root they run as the unprivileged user that
// install-deps.sh makes, who owns the runtime folder as a session's user would; anyone else's
// run as themselves.
class CompositorHome {
  public:
    // Nothing when the folders cannot be made or the user is missing; `error` says why.
    static std::unique_ptr<CompositorHome> make(std::string& error);
    ~CompositorHome();
    CompositorHome(const CompositorHome&) = delete;
    CompositorHome& operator=(const CompositorHome&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& runtime() const { return runtime_; }

    // `command`, run as the compositor's user.
    std::vector<std::string> as_user(const std::vector<std::string>& command) const;
    // Makes a folder in the home that the compositor's user may write in; false with `error`
    // set when it cannot.
    bool make_writable(const std::filesystem::path& path, std::string& error) const;

  private:
    CompositorHome() = default;

    std::filesystem::path folder_;
    std::filesystem::path runtime_;
    // The prefix that runs a command as the compositor's user; empty when not root.
    std::vector<std::string> as_user_;
    unsigned user_ = 0;
    unsigned group_ = 0;
};

}  // namespace e2e
