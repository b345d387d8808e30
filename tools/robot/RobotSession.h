#pragma once
// The game as the robot plays it: the real canvas loaded from the archive in a headless session,
// with a settings store of its own.  The program's start-up, without a window on a display.
#include <cstdint>  // seeds
#include <string>   // paths

#include "core/Ref.h"
#include "game/SkeletonCanvas.h"
#include "resources/User.h"
#include "shell/HeadlessSession.h"

namespace robot {

class RobotSession {
public:
    // Opens the archive (once per process), makes the settings store under `configDir` (which
    // becomes XDG_CONFIG_HOME), loads the canvas and seeds the game's random numbers.
    RobotSession(const std::string& archive, const std::string& configDir, int64_t seed);
    ~RobotSession();
    RobotSession(const RobotSession&) = delete;
    RobotSession& operator=(const RobotSession&) = delete;

    bool ok() const { return loaded; }
    SkeletonCanvas& canvas() { return *canvasRef; }
    HeadlessSession& session() { return *headless; }
    User& settings() { return *user; }

private:
    Ref<User> user;
    Ref<SkeletonCanvas> canvasRef;
    HeadlessSession* headless = nullptr;
    bool loaded = false;
};

}  // namespace robot
