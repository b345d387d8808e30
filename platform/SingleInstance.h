#pragma once
// One game per settings file.  The first start holds a lock (flock on a small file) and listens
// on a local socket beside it; a second start finds the lock taken, asks the first through the
// socket to bring its window to the front, and ends.  The kernel drops the lock when its
// holder dies, so the lock of a killed game is simply taken over by the next start.
//
// The files live in $XDG_RUNTIME_DIR (private to the user, emptied at logout), named after a
// hash of the settings file's path; without that folder (or when it cannot be written), beside
// the settings file.
#include <atomic>      // stop flag
#include <functional>  // the raise request
#include <string>      // paths
#include <thread>      // the listener

namespace platform {

class SingleInstance {
public:
    enum class Result {
        First,        // this is the only game on these settings: it holds the lock
        OtherRaised,  // another game runs on them and was asked to come to the front
        OtherSilent,  // another game holds the lock but did not answer (starting or stuck)
        Unchecked,    // no lock could be made (no folder for it): the game runs unchecked
    };

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock for the settings file `settingsPath`, or asks its holder to raise its
    // window, handing it `file` (a path, "" for none) to open as well.
    Result acquire(const std::string& settingsPath, const std::string& file = std::string());
    // While the lock is held: answers later starts by calling `raise` with the file they handed
    // over ("" for none; on the listener's thread).
    void listen(std::function<void(const std::string& file)> raise);
    // The longest file path handed over.
    static constexpr size_t kMaxFilePath = 4096;
    // Stops answering and lets the lock go (also done by the destructor).
    void release();

    // The lock and socket files for a settings file in the first folder tried (for tests).
    static std::string lockPath(const std::string& settingsPath);
    static std::string socketPath(const std::string& settingsPath);

private:
    int lockFd = -1;
    int listenFd = -1;
    std::string socketFile;
    std::thread listener;
    std::atomic<bool> stopping{false};
};

}  // namespace platform
