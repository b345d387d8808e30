#include "game/pictures/PictureJob.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // read, close

#include <fstream>  // the kept background
#include <iterator> // istreambuf_iterator

#include "levelmaker/PictureStore.h"  // the player's pictures

PictureJob::PictureJob(std::string r, std::shared_ptr<const levelcheck::ItemSource> i)
    : root(std::move(r)), items(std::move(i)) {}

PictureJob::~PictureJob() {
    if (worker.joinable()) worker.join();
}

bool PictureJob::readPictureFile(const std::string& path, std::vector<uint8_t>& out, std::string& message) {
    out.clear();
    // Not blocking on open: a named pipe dropped by mistake must not hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        message = "The picture could not be opened.";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        message = "Only a picture file can be made into a level.";
        return false;
    }
    if (st.st_size > kMaxFileBytes) {
        ::close(fd);
        message = "The picture file is too large (more than 64 MB).";
        return false;
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    out.resize(got);  // a file that shrank while read is taken as far as it went
    return true;
}

bool PictureJob::startFile(const std::string& path, int mode) { return start(path, std::string(), mode); }

bool PictureJob::startKept(const std::string& id, int mode) { return start(std::string(), id, mode); }

bool PictureJob::start(std::string path, std::string id, int mode) {
    if (running.load()) return false;
    {
        // An outcome not yet taken is kept for its taker: a drop that arrives between the end
        // of one job and the tick that takes its outcome must not throw that outcome away.
        std::lock_guard<std::mutex> g(lock);
        if (ready) return false;
    }
    if (worker.joinable()) worker.join();
    running.store(true);
    worker = std::thread([this, path = std::move(path), id = std::move(id), mode] { work(path, id, mode); });
    return true;
}

void PictureJob::work(std::string path, std::string id, int mode) {
    Outcome o;
    levelmaker::PictureStore store(root);
    bool ok = true;
    if (!path.empty()) {
        std::vector<uint8_t> bytes;
        ok = readPictureFile(path, bytes, o.message);
        if (ok) {
            const size_t slash = path.find_last_of('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            ok = store.add(bytes.data(), bytes.size(), name, id, o.made, o.message);
        }
    }
    if (ok && !items) {
        ok = false;
        o.message = "The game's own level data could not be read, so no level can be made.";
    }
    if (ok) ok = store.level(id, mode, *items, o.level, o.message);
    if (!ok && o.message.empty()) o.message = "No level could be made of this picture.";
    if (ok) {
        std::ifstream in(store.backgroundPath(id), std::ios::binary);
        o.background.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (o.background.empty()) {
            ok = false;
            o.message = "The kept picture could not be read again.";
        }
    }
    o.ok = ok;
    o.id = id;
    {
        std::lock_guard<std::mutex> g(lock);
        outcome = std::move(o);
        ready = true;
    }
    running.store(false);
}

bool PictureJob::take(Outcome& out) {
    std::lock_guard<std::mutex> g(lock);
    if (!ready) return false;
    ready = false;
    out = std::move(outcome);
    return true;
}
