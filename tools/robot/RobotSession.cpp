/*
 * Builds the robot's game session: opens the archive once per process, points settings at the
 * given directory, runs the canvas inside an 800x600 headless session, loads resources and data,
 * and draws one frame; ok() is true only if every step succeeded.
 */
#include "tools/robot/RobotSession.h"

#include <stdlib.h>  // setenv

#include "core/Exception.h"
#include "resources/ResourceFile.h"
#include "shell/ProgramHooks.h"

namespace robot {

namespace {
// Shared by all sessions; set only after openArchive succeeds, so a failed open is retried by the
// next session.
bool archiveOpen = false;
}

RobotSession::RobotSession(const std::string& archive, const std::string& configDir, int64_t seed) {
    if (!archiveOpen) {
        installProgramLoaderHooks();
        try {
            openArchive(String(archive.c_str()));
            archiveOpen = true;
        } catch (Exception* e) {
            e->release();
            // Leaves loaded false and headless null, so canvas() and session() must not be used.
            return;
        }
    }
    // Set before the User store opens, so it resolves under configDir.
    setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    user = adopt(new User());
    user->open(String("Tesselar"));
    canvasRef = adopt(new SkeletonCanvas());
    headless = new HeadlessSession(Ref<GameCanvas>(canvasRef.get()), 800, 600, false);
    canvasRef->init(String("."), user.get(), String("+datfile"), 0);
    canvasRef->getRandom().setSeed(seed);
    if (!canvasRef->loadResources() || !canvasRef->loadData()) return;
    canvasRef->start();
    headless->frames(1);
    loaded = true;
}

RobotSession::~RobotSession() {
    // The headless session goes first because it holds a reference to the canvas.
    delete headless;
    canvasRef.reset();
    user.reset();
}

}  // namespace robot
