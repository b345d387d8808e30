#pragma once
// Making a level of a player's picture takes up to a few seconds (decoding, cutting the board,
// proving that the bag covers it), so it runs on a thread of its own while the game goes on.
// The canvas starts a job and looks for its outcome on every tick.
//
// A job keeps the picture in the player's store (PictureStore) and gives back the kept id, the
// level for the mode asked and the 800 x 600 background's bytes; or a message for the player.
#include <atomic>   // the finished flag
#include <cstdint>  // bytes
#include <memory>   // the archive's items
#include <mutex>    // the outcome
#include <string>   // paths, ids, messages
#include <thread>   // the worker
#include <vector>   // bytes

#include "levelmaker/LevelCheck.h"    // ItemSource
#include "levelmaker/PictureLevel.h"  // PictureLevel

class PictureJob {
public:
    struct Outcome {
        bool ok = false;
        bool made = false;          // a new picture was kept (not one kept before)
        std::string id;
        std::string message;        // for the player, when not ok
        levelmaker::PictureLevel level;
        std::vector<uint8_t> background;  // the kept 800 x 600 picture's file bytes
    };

    // `root`: the store's folder; `items`: the archive's items the checker reads (shared with
    // the canvas, which keeps it alive; read from the job's thread).
    PictureJob(std::string root, std::shared_ptr<const levelcheck::ItemSource> items);
    ~PictureJob();  // waits for a running job
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;

    // A picture file to keep and play (read here, on the job's thread). False when a job is
    // already running or the last job's outcome has not been taken yet.
    bool startFile(const std::string& path, int mode);
    // A picture kept already.
    bool startKept(const std::string& id, int mode);
    bool isRunning() const { return running.load(); }
    // The outcome of the job that ended since the last call; false when there is none.
    bool take(Outcome& out);

    // The largest picture file read (bytes): a bigger one is refused before it is read.
    static constexpr long long kMaxFileBytes = 64ll << 20;
    // Reads a whole file of at most kMaxFileBytes; false with a message for the player.
    static bool readPictureFile(const std::string& path, std::vector<uint8_t>& out, std::string& message);

private:
    bool start(std::string path, std::string id, int mode);
    void work(std::string path, std::string id, int mode);

    std::string root;
    std::shared_ptr<const levelcheck::ItemSource> items;
    std::thread worker;
    std::atomic<bool> running{false};
    std::mutex lock;
    bool ready = false;
    Outcome outcome;
};
