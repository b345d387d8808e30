#include "shell/Application.h"

#include <cstdio>
#include <memory>

#include "core/Exception.h"
#include "core/Ref.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Wake.h"
#include "platform/Window.h"
#include "platform/sdl/SdlWindowSystem.h"
#include "resources/ArchiveCheck.h"
#include "resources/ResourceFile.h"
#include "shell/Cursor.h"
#include "shell/GameCanvas2.h"
#include "shell/MyFrame.h"
#include "shell/ProgramHooks.h"

const char* const kArchiveName = "tesselarui.bin";

bool openGameArchive(std::string& message) {
    std::string reason;
    try {
        openArchive(String(kArchiveName));
        return true;
    } catch (Exception* e) {
        reason = e->getMessage().c_str();
        e->release();
    }
    std::string found = platform::findBesideProgram(kArchiveName);
    message = found.empty() ? "The game's data file \"" + std::string(kArchiveName) + "\" was not found."
                            : "The game's data file \"" + found + "\" cannot be read (" + reason + ").";
    message += "\n\nPlaces searched:";
    for (int i = 0;; ++i) {
        std::string dir = platform::searchDirs(i);
        if (dir.empty()) break;
        message += "\n    " + dir;
    }
    message += "\n\nReinstall the game to restore the file.";
    return false;
}

bool checkGameArchive(std::string& message) {
    String reason;
    if (checkArchiveNeeds(String("+datfile"), reason)) return true;
    Ref<ResourceFileHeader> header = adopt(firstArchiveHeader());
    std::string path = header ? header->getPath().c_str() : kArchiveName;
    message = "Damaged archive " + path + ": " + reason.c_str() + ".\n\nReinstall the game to restore the file.";
    return false;
}

namespace {

// A run ended by a termination signal ends with 128 + the signal's number, as a shell reports a
// program the signal ended, whatever the state it came in.
int exitStatus(int code) {
    const int signal = platform::terminationSignal();
    return signal ? 128 + signal : code;
}

}  // namespace

int runTesselar() {
    // One game per settings file: a second start brings the running game to the front.
    platform::SingleInstance instance;
    const std::string settingsFile = platform::SettingsStore::fileFor("Velmora", "Tesselar");
    // A picture named on the command line goes to the running game, which makes it a level.
    std::string picture = GameCanvas2::takeStartupFile();
    if (!picture.empty() && picture[0] != '/') {
        const std::string here = platform::currentDir();
        if (!here.empty()) picture = platform::joinPath(here, picture);
    }
    switch (instance.acquire(settingsFile, picture)) {
    case platform::SingleInstance::Result::OtherRaised:
        std::fprintf(stderr, "tesselar: the game is already running; its window was brought to the front\n");
        return 0;
    case platform::SingleInstance::Result::OtherSilent:
        std::fprintf(stderr, "tesselar: the game is already running on %s (it did not answer)\n",
                     settingsFile.c_str());
        return 0;
    case platform::SingleInstance::Result::First:
    case platform::SingleInstance::Result::Unchecked:
        break;
    }
    installProgramLoaderHooks();
    // The display first: without one nothing else can be shown (the reason is on standard
    // error already).
    std::unique_ptr<platform::WindowSystem> ws = platform::createSdlWindowSystem();
    if (!ws) return 1;

    std::string message;
    if (!openGameArchive(message) || !checkGameArchive(message)) {
        platform::showMessageBox("Velmora Error", message.c_str());
        closeArchives();
        return exitStatus(1);
    }

    if (!picture.empty()) GameCanvas2::setStartupFile(picture);
    instance.listen([](const std::string& file) {
        platform::WindowSystem* w = platform::WindowSystem::current();
        if (!w) return;
        w->raiseMainWindow();
        if (!file.empty()) w->dropOnMainWindow(file);
    });
    Cursor::createStandardCursors();
    int code = 0;
    {
        Ref<MyFrame> frame = adopt(new MyFrame());
        if (frame->create(nullptr, Rectangle(0, 0, 800, 600))) {
            runMessageLoop();
        } else if (frame->wasCreated()) {
            // Quit during the start-up: the window still goes the normal way (when it has not
            // gone already), so the frame and its canvas are let go.
            if (platform::Window* w = frame->getWindow()) ws->destroyWindow(w);
            platform::Message m;
            while (ws->peekMessage(m))
                if (m.type != platform::MessageType::Quit) dispatchMessage(m);
        } else {
            platform::showMessageBox("Velmora Error", "Tesselar could not open its window.");
            code = 1;
        }
    }
    closeArchives();
    Cursor::releaseStandardCursors();
    instance.release();  // no raise request may reach the window system as it goes
    ws.reset();
    return exitStatus(code);
}
