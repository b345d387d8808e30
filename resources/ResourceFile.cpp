/*
 * Opens archives and finds items in them. openArchive appends each ResourceFile to a chain that
 * findItem walks from its root. A link is either a file archive or a platform module searched
 * under the resource type "FILE". A file archive's ResourceFileHeader reads the directory once and
 * keeps the stream open to read item bytes when asked. The first file link with a header ends the
 * search, found or not, while a module lacking the item passes the search on. Registering
 * findForStream lets core open "+name" streams through the same search.
 */
#include "resources/ResourceFile.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "core/Exception.h"
#include "platform/Module.h"
#include "platform/Paths.h"
#include "resources/ArchiveFormat.h"

DEFINE_CLASS(ResourceItem, Object)
DEFINE_CLASS(FileItem, ResourceItem)
DEFINE_CLASS(DLLItem, ResourceItem)
DEFINE_CLASS(ResourceFileHeader, Object)
DEFINE_CLASS(ResourceFile, Object)

namespace {

// The chain's root.  The lock guards only the pointer: nodes own their successors, so a
// reference on the root keeps the whole chain alive during a search.
std::mutex chainLock;
ResourceFile* chainRoot = nullptr;

// Reads through the archive's stream with exact counts.
class StreamSource : public archive::ByteSource {
public:
    explicit StreamSource(FileInputStream* s) : stream(s) {}
    bool readExact(void* buf, size_t n) override {
        size_t got = 0;
        while (got < n) {
            // Chunks of at most 2^30 bytes keep each count within the int the stream's read takes.
            size_t chunk = n - got > 0x40000000 ? 0x40000000 : n - got;
            int r = stream->read(buf, int(got), int(chunk));
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }
private:
    FileInputStream* stream;
};

// Hands archive items to ByteArrayInputStream("+name") in core.
Object* findForStream(const String& name, const uint8_t** data, int* size) {
    // On a miss, data and size are left as they were and null is returned; on a hit, the bytes
    // belong to the returned item.
    ResourceItem* item = findItem(name);
    if (item) {
        *data = item->getData();
        *size = item->getSize();
    }
    return item;
}

}  // namespace

// ---- items ----

FileItem::~FileItem() { std::free(data); }

// Shares ownership of the module, so the module object that d was found in outlives its link in
// the chain.
DLLItem::DLLItem(std::shared_ptr<platform::Module> m, const uint8_t* d, int n) : module(std::move(m)), data(d), size(n) {}
DLLItem::~DLLItem() = default;

// ---- ResourceFileHeader ----

ResourceFileHeader::ResourceFileHeader(const String& p) : path(p) {
    stream = new FileInputStream(path);  // throws "Error Opening " + path
    // Releases the stream before throwing, because a throwing constructor does not run the
    // destructor.
    auto refuse = [&](const std::string& reason) {
        stream->release();
        stream = nullptr;
        String message("Damaged archive ");
        message.append(path);
        message.append(": ");
        message.append(reason.c_str());
        throw new Exception(message);
    };
    int64_t fileSize = stream->length();
    if (fileSize < 0) refuse("its size cannot be read");
    StreamSource src(stream);
    archive::Directory dir;
    std::string error;
    if (!archive::readDirectory(src, uint64_t(fileSize), dir, error)) refuse(error);
    if (dir.blob.size() > 0x7fffffff) refuse("the header block is too large");
    // A layout problem does not refuse the archive: it is kept in damage and the entries are still
    // used.
    if (!archive::checkLayout(dir, error)) damage = String(error.c_str());
    blobSize = int(dir.blob.size());
    // Asks for at least one byte, so an empty blob still gets a non-null pointer that a failed
    // allocation cannot be mistaken for.
    blob = static_cast<uint8_t*>(std::malloc(dir.blob.empty() ? 1 : dir.blob.size()));
    if (!blob) refuse("out of memory");
    if (blobSize) std::memcpy(blob, dir.blob.data(), dir.blob.size());
    entries.entries = dir.entries;
    entries.dropped = dir.dropped;
    entries.firstDropped = dir.firstDropped;
    entries.directoryEnd = dir.directoryEnd;
    for (const archive::Entry& e : dir.entries) {
        // Such entries stay in entries but cannot be found by name.
        if (e.size > archive::kMaxItemSize) continue;  // larger than an item can report
        String name(e.name.c_str(), 0, int(e.name.size()));
        FileItem* entry = new FileItem(e.offset, int(e.size));
        // A repeated name: the later entry wins.
        directory.remove(&name);
        directory.put(name, entry);
        entry->release();
    }
}

ResourceFileHeader::~ResourceFileHeader() {
    if (stream) {
        stream->close();
        stream->release();
    }
    std::free(blob);
}

ResourceItem* ResourceFileHeader::getItem(const String& itemName) {
    // Serialises the seek and read on the one shared stream.
    ObjectLock guard(this);
    auto* entry = static_cast<FileItem*>(directory.get(&itemName));
    if (!entry) return nullptr;
    // Directory entries are never given data in this code, so each call reads the bytes afresh
    // into a new FileItem.
    if (entry->data) {
        entry->addRef();
        return entry;
    }
    if (!stream || !stream->seek(entry->offset)) return nullptr;
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(entry->size > 0 ? size_t(entry->size) : 1));
    if (!bytes) return nullptr;
    // A file that shrank since it was opened gives a short read: the item is then missing.
    if (entry->size > 0 && stream->read(bytes, 0, entry->size) != entry->size) {
        std::free(bytes);
        return nullptr;
    }
    FileItem* item = new FileItem(entry->offset, entry->size);
    item->data = bytes;
    return item;
}

bool ResourceFileHeader::readEntry(const archive::Entry& e, std::vector<uint8_t>& out) {
    ObjectLock guard(this);
    out.clear();
    // Refuses entries over kMaxItemSize, the same limit the name table uses, and any read once the
    // stream is gone.
    if (!stream || e.size > archive::kMaxItemSize || !stream->seek(e.offset)) return false;
    out.resize(e.size);
    return e.size == 0 || stream->read(out.data(), 0, int(e.size)) == int(e.size);
}

// ---- ResourceFile ----

ResourceFile::ResourceFile(const String& fileName) {
    // Only these two spellings pick a module; any other letter case opens as a file archive.
    if (fileName.endsWith(".dll") || fileName.endsWith(".DLL")) {
        isFile = false;
        module = platform::Module::load(fileName.c_str());
        return;
    }
    isFile = true;
    // The archive is looked for beside the program; an empty path means it was not found.
    std::string path = platform::findBesideProgram(fileName.c_str());
    if (path.empty()) throw new Exception(concat(String("Error Opening "), fileName));
    header = new ResourceFileHeader(String(path.c_str()));
}

ResourceFile::~ResourceFile() {
    if (header) header->release();
    // Each link releases its successor, so releasing the root frees the whole chain.
    if (next) next->release();
}

// ---- the chain ----

void openArchive(const String& fileName) {
    ResourceFile* file = new ResourceFile(fileName);  // may throw: nothing is linked then
    setArchiveItemFinder(&findForStream);
    std::lock_guard<std::mutex> hold(chainLock);
    if (!chainRoot) {
        chainRoot = file;
        return;
    }
    ResourceFile* last = chainRoot;
    while (last->next) last = last->next;
    last->next = file;
}

void closeArchives() {
    ResourceFile* root;
    {
        std::lock_guard<std::mutex> hold(chainLock);
        root = chainRoot;
        chainRoot = nullptr;
    }
    // Released outside the lock; a search that took its own reference on the root keeps the chain
    // until it ends.
    if (root) root->release();
}

ResourceFileHeader* firstArchiveHeader() {
    std::lock_guard<std::mutex> hold(chainLock);
    for (ResourceFile* f = chainRoot; f; f = f->next) {
        // Returns the first file archive with a new reference for the caller.
        if (f->isFile && f->header) {
            f->header->addRef();
            return f->header;
        }
    }
    return nullptr;
}

ResourceItem* findItem(const String& itemName) {
    ResourceFile* root;
    {
        std::lock_guard<std::mutex> hold(chainLock);
        root = chainRoot;
        // This reference keeps the chain alive while it is walked without the lock.
        if (root) root->addRef();
    }
    ResourceItem* found = nullptr;
    for (ResourceFile* f = root; f; f = f->next) {
        if (!f->isFile) {
            if (!f->module) continue;
            const uint8_t* data = nullptr;
            size_t size = 0;
            // The size must fit in an int; a larger resource is passed over as if absent.
            if (f->module->find("FILE", itemName.c_str(), data, size) && data && size <= 0x7fffffff) {
                found = new DLLItem(f->module, data, int(size));
                break;
            }
            continue;
        }
        if (f->header) {
            found = f->header->getItem(itemName);
            break;
        }
    }
    if (root) root->release();
    return found;
}
