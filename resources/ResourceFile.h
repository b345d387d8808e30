#pragma once
// The archive chain: every archive opened with openArchive, searched in opening order by
// findItem.  An archive is either a file in the layout of resources/ArchiveFormat.h
// (ResourceFile with a ResourceFileHeader; its items are FileItems) or a module archive, a
// shared library named "*.dll" or "*.DLL" exporting an item table (platform/ModuleTable.h;
// its items are DLLItems).
//
// Items are independent copies with one reference for the caller: releasing one frees its
// bytes and touches neither the archive nor other items.  Item reads of one file archive are
// serialised by its header's monitor, so any thread may call findItem.  Open and close the
// chain at start-up and exit.
#include <cstdint>  // uint8_t
#include <memory>   // shared_ptr of the module

#include "core/Hashtable.h"    // the directory
#include "resources/ArchiveFormat.h"  // the directory as read
#include "core/InputStream.h"  // the archive file
#include "core/Object.h"       // base class
#include "core/String.h"       // names

namespace platform {
class Module;
}

// An item's bytes, alive while the item is.
class ResourceItem : public Object {
    DECLARE_CLASS(ResourceItem)
public:
    virtual const uint8_t* getData() const = 0;
    virtual int getSize() const = 0;
};

class FileItem : public ResourceItem {
    DECLARE_CLASS(FileItem)
public:
    FileItem(uint32_t offset, int size) : size(size), offset(offset) {}
    ~FileItem() override;
    const uint8_t* getData() const override { return data; }
    int getSize() const override { return size; }
    uint32_t getOffset() const { return offset; }

private:
    friend class ResourceFileHeader;
    uint8_t* data = nullptr;  // owned; null in directory entries
    int size;
    uint32_t offset;
};

// An item of a module archive: bytes inside the loaded library, which the item keeps loaded.
class DLLItem : public ResourceItem {
    DECLARE_CLASS(DLLItem)
public:
    DLLItem(std::shared_ptr<platform::Module> module, const uint8_t* data, int size);
    ~DLLItem() override;
    const uint8_t* getData() const override { return data; }
    int getSize() const override { return size; }

private:
    std::shared_ptr<platform::Module> module;
    const uint8_t* data;
    int size;
};

// An opened file archive.  The file stays open for the header's whole life.
class ResourceFileHeader : public Object {
    DECLARE_CLASS(ResourceFileHeader)
public:
    // Reads the directory of the archive at `path`.  Throws "Error Opening " + path when the
    // file cannot be opened, and "Damaged archive " + path + ": " + reason when its header or
    // directory does not fit the file.  Entries whose bytes lie outside the file are left out.
    explicit ResourceFileHeader(const String& path);
    ~ResourceFileHeader() override;

    // A new item holding a fresh copy of the bytes of `itemName` (one reference for the
    // caller), or null when there is no such item or its bytes cannot be read.
    ResourceItem* getItem(const String& itemName);

    // Why the archive is not whole ("" when it is): entries past the end of the file, items
    // inside the directory or sharing bytes (archive::checkLayout).  Such an archive still
    // serves the items it can.
    const String& getDamage() const { return damage; }
    const String& getPath() const { return path; }

    // Every item whose bytes lie inside the file, in directory order (names may repeat).
    const archive::Directory& getDirectory() const { return entries; }
    // The bytes of one directory entry, read anew; false when they cannot be read.
    bool readEntry(const archive::Entry& e, std::vector<uint8_t>& out);

    const uint8_t* getBlob() const { return blob; }
    int getBlobSize() const { return blobSize; }
    int getItemCount() { return directory.size(); }

private:
    FileInputStream* stream = nullptr;
    uint8_t* blob = nullptr;
    int blobSize = 0;
    Hashtable directory;  // String -> FileItem holding offset and size only
    archive::Directory entries;  // as read (without the blob)
    String path;
    String damage;
};

class ResourceFile : public Object {
    DECLARE_CLASS(ResourceFile)
public:
    // A module archive when fileName ends with ".dll" or ".DLL" (it may fail to load: then it
    // has no module and passes every look-up on); otherwise a file archive, searched beside
    // the program (platform/Paths.h), which throws as ResourceFileHeader does, or "Error
    // Opening " + fileName when no such file is found.
    explicit ResourceFile(const String& fileName);
    ~ResourceFile() override;

    bool isFileArchive() const { return isFile; }
    bool hasModule() const { return module != nullptr; }
    ResourceFileHeader* getHeader() const { return header; }  // lent, may be null
    ResourceFile* getNext() const { return next; }            // lent

private:
    friend void openArchive(const String&);
    friend ResourceItem* findItem(const String&);
    friend ResourceFileHeader* firstArchiveHeader();
    std::shared_ptr<platform::Module> module;
    ResourceFileHeader* header = nullptr;
    bool isFile = true;
    ResourceFile* next = nullptr;  // one reference
};

// Opens fileName as an archive and links it at the end of the chain.  Passes on the
// exceptions of ResourceFile's constructor (the chain is then unchanged).
void openArchive(const String& fileName);
// The header of the file archive that findItem consults (the first with a header), or null.
// One reference for the caller.
ResourceFileHeader* firstArchiveHeader();
// Releases every archive of the chain.  Items already handed out stay valid.
void closeArchives();
// Walks the chain: a module archive that holds the item returns it, otherwise the search goes
// on; the first file archive with a header ends the search, found or not.  The item carries
// one reference for the caller; null when not found.
ResourceItem* findItem(const String& itemName);
