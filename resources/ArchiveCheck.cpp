/*
 * Runs the start-up archive check in stages, and each stage stops at its first failure. First
 * comes the damage the archive header reports about itself, then the checksum comparison of every
 * directory entry, then the checks on each item that the section text and the registered providers
 * name. Providers sit in a list guarded by a mutex: registerCodeNeeds adds to it, and
 * checkArchiveNeeds copies it before calling them. Only "+" names are looked up in the archive,
 * each name once. A text must end with its NUL byte, and a picture must decode through the image
 * hooks and end as its format ends.
 */
#include "resources/ArchiveCheck.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "resources/DataLoader.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"

namespace {

// Wraps name in double quotes between the two texts; quoted("the item ", "a.png", " is empty")
// gives: the item "a.png" is empty.
String quoted(const char* before, const String& name, const char* after) {
    String s(before);
    s.append("\"");
    s.append(name);
    s.append("\"");
    s.append(after);
    return s;
}

// A section text is whole when it ends with its NUL byte, as every text item is written.
bool endsWhole(const uint8_t* bytes, int size) { return size > 0 && bytes[size - 1] == 0; }

// A picture is whole when it ends the way its format says a file ends: a PNG with its IEND
// chunk, a GIF with its trailer byte, a JPEG with its end-of-image marker.  (Decoders forgive
// a missing end; a file that lost it lost bytes.)
bool pictureEndsWhole(const uint8_t* b, int size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t kIend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // At least 20 bytes are required (the 8 compared at the start plus the 12 at the end), so the
    // end comparison never reaches back into the signature.
    if (size >= 8 && std::memcmp(b, kPng, 8) == 0)
        return size >= 20 && std::memcmp(b + size - 12, kIend, 12) == 0;
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return b[size - 1] == 0x3B;
    // Four bytes at least, so the start marker and the end marker cannot share bytes.
    if (size >= 2 && b[0] == 0xFF && b[1] == 0xD8) return size >= 4 && b[size - 2] == 0xFF && b[size - 1] == 0xD9;
    // Any other format, and bytes too short to recognise, pass: only the three formats above are
    // judged on their ending.
    return true;
}

// Guards the provider list; the list itself is a function-local static, so it exists before any
// static initialiser calls registerCodeNeeds.
std::mutex providersLock;
std::vector<CodeNeeds>& providers() {
    static std::vector<CodeNeeds> list;
    return list;
}

}  // namespace

void registerCodeNeeds(CodeNeeds provider) {
    std::lock_guard<std::mutex> hold(providersLock);
    // A provider registered twice is kept once, so it runs once per check.
    for (CodeNeeds p : providers())
        if (p == provider) return;
    providers().push_back(provider);
}

bool checkArchiveNeeds(const String& dataName, String& reason) {
    Ref<ResourceFileHeader> header = adopt(firstArchiveHeader());
    // Without an archive header, the layout and checksum stages are skipped and only the needs
    // below are checked.
    if (header && header->getDamage().length() > 0) {
        reason = header->getDamage();
        return false;
    }
    if (header) {
        std::vector<archive::ItemDamage> damaged =
            archive::checkItems(header->getDirectory(), [&](const archive::Entry& e, std::vector<uint8_t>& out) {
                return header->readEntry(e, out);
            });
        if (!damaged.empty()) {
            std::string text = damaged[0].reason;
            // Only the first reason is spelled out; for example, three damaged items give the
            // first reason followed by " (and 2 other items)".
            if (damaged.size() > 1)
                text += " (and " + std::to_string(damaged.size() - 1) + (damaged.size() == 2 ? " other item)" : " other items)");
            reason = String(text.c_str());
            return false;
        }
    }
    // The loader has no base directory, canvas or user: listNeeds only collects names and builds
    // no sprites.
    Ref<DataLoader> loader = adopt(new DataLoader(String(), nullptr, nullptr));
    std::vector<DataLoader::Need> needs;
    std::vector<String> sprites;
    String error;
    if (!loader->listNeeds(dataName, needs, error, &sprites)) {
        reason = error;
        return false;
    }
    std::vector<CodeNeeds> code;
    {
        std::lock_guard<std::mutex> hold(providersLock);
        // Copied under the lock so the providers run without holding it; a provider may then
        // register another without deadlocking.
        code = providers();
    }
    // Providers append to needs, so the items they ask for get the same checks as the ones the
    // texts name.
    for (CodeNeeds provider : code) provider(sprites, needs);
    ImageHooks* images = getImageHooks();
    std::set<std::string> seen;
    for (const DataLoader::Need& need : needs) {
        if (!need.name.startsWith("+")) continue;  // a file beside the program, not the archive's
        String name = need.name.substring(1);
        // Skips names already checked; the key keeps the String's own length rather than stopping
        // at a NUL.
        if (!seen.insert(std::string(name.c_str(), size_t(name.length()))).second) continue;
        Ref<ResourceItem> item = adopt(findItem(name));
        if (!item) {
            reason = quoted("the item ", name, " that the game needs is missing");
            return false;
        }
        if (item->getSize() <= 0) {
            reason = quoted("the item ", name, " is empty");
            return false;
        }
        if (need.kind == DataLoader::Need::Text && !endsWhole(item->getData(), item->getSize())) {
            reason = quoted("the section text ", name, " is cut short");
            return false;
        }
        // With no image hooks, a picture is only checked for being present and not empty.
        if (need.kind == DataLoader::Need::Image && images) {
            Object* picture = images->createImageFromBytes(item->getData(), item->getSize());
            bool whole = picture && images->isLoaded(picture) && pictureEndsWhole(item->getData(), item->getSize());
            ::release(picture);
            if (!whole) {
                reason = quoted("the picture ", name, " cannot be decoded");
                return false;
            }
        }
    }
    return true;
}
