#include "levelmaker/PictureStore.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // stat
#include <unistd.h>    // write, fsync, close, unlink

#include <algorithm>   // sort
#include <cerrno>      // EINTR
#include <cstdio>      // rename, fopen
#include <exception>   // the encoders' failures
#include <filesystem>  // folders

#include "gfx/ImageCodec.h"  // checking the kept files

namespace levelmaker {

namespace {

namespace fs = std::filesystem;

const char* const kBackgroundFile = "picture.jpg";
const char* const kThumbnailFile = "thumb.png";
const char* const kNameFile = "name.txt";
// No kept file is larger than this; a larger one is not ours.
constexpr size_t kMaxKeptFile = 8u << 20;

std::string levelFile(int mode) { return "level-" + std::to_string(mode) + ".txt"; }

bool playableMode(int mode) { return mode == 0 || mode == 2 || mode == 3; }

// Writes the bytes under a temporary name beside `path`, flushed to the disk, and renames it
// into place: a reader sees the old file or the new one, never a part.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool writeText(const std::string& path, const std::string& text) { return writeFile(path, std::vector<uint8_t>(text.begin(), text.end())); }

// The whole file, when it is a regular file of at most `limit` bytes.
bool readFile(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + n > limit) {
            ok = false;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

// A kept background: an 800 x 600 JPEG, whole to its end marker.
bool backgroundWhole(const std::vector<uint8_t>& b) {
    int w = 0, h = 0;
    return pictureSize(b.data(), b.size(), w, h) && w == kBackgroundWidth && h == kBackgroundHeight && b.size() >= 4 &&
           b[0] == 0xFF && b[1] == 0xD8 && b[b.size() - 2] == 0xFF && b[b.size() - 1] == 0xD9;
}

// A kept thumbnail: a 160 x 120 picture that decodes.
bool thumbnailWhole(const std::vector<uint8_t>& b) {
    codec::Decoded d;
    return codec::decode(b.data(), b.size(), d) && d.width == kThumbnailWidth && d.height == kThumbnailHeight;
}

// A whole kept picture: its background, thumbnail and name.
bool folderWhole(const std::string& folder) {
    std::vector<uint8_t> b;
    std::error_code ec;
    return readFile(folder + "/" + kBackgroundFile, kMaxKeptFile, b) && backgroundWhole(b) &&
           readFile(folder + "/" + kThumbnailFile, kMaxKeptFile, b) && thumbnailWhole(b) &&
           fs::is_regular_file(fs::symlink_status(folder + "/" + kNameFile, ec));
}

}  // namespace

PictureStore::PictureStore(std::string root) : root(std::move(root)) {}

std::string PictureStore::idOf(const uint8_t* data, size_t size) {
    // FNV-1a over every byte, then a final mix so that every bit of the result depends on
    // every byte.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    h ^= uint64_t(size);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    static const char digits[] = "0123456789abcdef";
    std::string id(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) id[size_t(i)] = digits[h & 15];
    return id;
}

bool PictureStore::validId(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string PictureStore::displayName(const std::string& name) {
    // The last part of a path only.
    const size_t slash = name.find_last_of('/');
    std::string out;
    for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) continue;
        out.push_back(char(c));
    }
    if (out.size() > 200) {
        size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out.empty() ? "Picture" : out;
}

std::string PictureStore::folderOf(const std::string& id) const { return validId(id) ? root + "/" + id : std::string(); }

std::string PictureStore::backgroundPath(const std::string& id) const {
    return validId(id) ? folderOf(id) + "/" + kBackgroundFile : std::string();
}

std::string PictureStore::thumbnailPath(const std::string& id) const {
    return validId(id) ? folderOf(id) + "/" + kThumbnailFile : std::string();
}

std::vector<PictureStore::Entry> PictureStore::list() const {
    std::vector<Entry> out;
    std::error_code ec;
    fs::directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string id = it->path().filename().string();
        if (!validId(id)) continue;
        std::error_code sec;
        if (!fs::is_directory(fs::symlink_status(it->path(), sec))) continue;
        const std::string folder = folderOf(id);
        if (!folderWhole(folder)) continue;
        Entry e;
        e.id = id;
        e.folder = folder;
        std::vector<uint8_t> name;
        readFile(folder + "/" + kNameFile, 4096, name);
        e.name = displayName(std::string(name.begin(), name.end()));
        struct stat st {};
        if (::stat((folder + "/" + kBackgroundFile).c_str(), &st) == 0) e.added = static_cast<long long>(st.st_mtime);
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.added != b.added ? a.added > b.added : a.id < b.id; });
    return out;
}

bool PictureStore::add(const uint8_t* data, size_t size, const std::string& name, std::string& id, bool& made, std::string& message) {
    id.clear();
    made = false;
    message.clear();
    if (data == nullptr || size > kMaxPictureBytes) {
        Picture unused;
        decodePlayerPicture(data, size, unused, message);  // says what is wrong, without decoding
        if (message.empty()) message = "This picture file cannot be read.";
        return false;
    }
    const std::string key = idOf(data, size);
    const std::string folder = folderOf(key);
    if (folderWhole(folder)) {
        id = key;
        return true;
    }
    Picture picture;
    if (!decodePlayerPicture(data, size, picture, message)) return false;
    const Picture background = backgroundOf(picture);
    picture = Picture();  // the decoded picture may be large; only the background is kept
    std::vector<uint8_t> jpeg, png;
    try {
        jpeg = encodeBackground(background);
        png = encodeThumbnail(thumbnailOf(background));
    } catch (const std::exception&) {
        message = "The picture could not be prepared for a level.";
        return false;
    }
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(folder, ec));
    if (existed && !fs::is_directory(fs::symlink_status(folder, ec))) fs::remove(folder, ec);  // a stray file in the way
    fs::create_directories(folder, ec);
    if (ec || !writeFile(folder + "/" + kBackgroundFile, jpeg) || !writeFile(folder + "/" + kThumbnailFile, png) ||
        !writeText(folder + "/" + kNameFile, displayName(name) + "\n")) {
        if (!existed) fs::remove_all(folder, ec);
        message = "The picture could not be kept: the folder " + root + " cannot be written.";
        return false;
    }
    id = key;
    made = true;
    return true;
}

bool PictureStore::level(const std::string& id, int mode, const levelcheck::ItemSource& items, PictureLevel& out, std::string& message) {
    out = PictureLevel();
    message.clear();
    if (!playableMode(mode)) {
        message = "Pictures are played in Traditional, Revealer or Strategery.";
        return false;
    }
    const std::string folder = folderOf(id);
    if (folder.empty() || !folderWhole(folder)) {
        message = "This picture is no longer kept whole; add it again.";
        return false;
    }
    std::vector<uint8_t> jpeg;
    codec::Decoded d;
    if (!readFile(folder + "/" + kBackgroundFile, kMaxKeptFile, jpeg) || !codec::decode(jpeg.data(), jpeg.size(), d)) {
        message = "This picture is no longer kept whole; add it again.";
        return false;
    }
    // A kept level is played when it reads and still proves over the game's items (a file
    // changed since, or items of another version of the game, make it fail).
    const std::string path = folder + "/" + levelFile(mode);
    std::vector<uint8_t> bytes;
    if (readFile(path, 1u << 20, bytes) && readLevelFile(bytes.data(), bytes.size(), mode, out) && proveLevel(items, out, jpeg).empty())
        return true;
    // Missing or damaged: made afresh from the kept background.
    Picture background;
    background.width = d.width;
    background.height = d.height;
    background.pixels.assign(d.pixels.get(), d.pixels.get() + size_t(d.width) * size_t(d.height));
    if (!makePictureLevel(background, mode, items, out, message)) return false;
    // A level that cannot be written is still played; it is made again next time.
    writeText(path, levelFileText(out));
    return true;
}

bool PictureStore::remove(const std::string& id) {
    const std::string folder = folderOf(id);
    if (folder.empty()) return false;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return false;
    return fs::remove_all(folder, ec) > 0 && !ec;
}

}  // namespace levelmaker
