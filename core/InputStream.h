#pragma once
// Byte input streams: the abstract InputStream, FileInputStream over a file and
// ByteArrayInputStream over memory or over an archive item.
//
// Archive items live in resources/, above core; a ByteArrayInputStream built from a "+name"
// reaches them through the finder that resources/ installs (setArchiveItemFinder) when the
// first archive is opened.  Without a finder, or when the item is missing, the stream is empty.
#include <cstdint>  // uint8_t
#include <cstdio>   // FILE

#include "core/Object.h"  // base class
#include "core/String.h"  // paths, item names

class InputStream : public Object {
    DECLARE_CLASS(InputStream)
public:
    // Copies up to `length` bytes to buffer + offset; returns the count, 0 at the end.
    virtual int read(void* buffer, int offset, int length) = 0;
    // The next byte 0..255, or -1 at the end.
    virtual int read() = 0;
    virtual void close() = 0;
    // Back to the first byte.
    virtual void reset() = 0;
    // Advances up to n bytes; returns how far it moved.
    virtual int skip(int n) = 0;
};

// A file opened for binary reading; closed by close() or the destructor.
class FileInputStream : public InputStream {
    DECLARE_CLASS(FileInputStream)
public:
    // Each opens the file; failure throws an Exception "Error Opening " + path.
    explicit FileInputStream(const char* path);
    explicit FileInputStream(const String& path);
    // The file `name` in folder `dir`: dir + '/' + name, the '/' added only when dir is not
    // empty and does not already end with one.
    FileInputStream(const String& name, const String& dir);
    ~FileInputStream() override;

    int read(void* buffer, int offset, int length) override;  // 0 at the end or when closed
    int read() override;   // -1 at the end or when closed; throws "File error" on a read error
    void close() override;
    void reset() override;
    int skip(int n) override;  // seeks forward; returns the distance moved (0 when closed)

    // The size of the file in bytes, or -1 when closed or unknown.
    int64_t length();
    // Moves to absolute byte position `pos`; false when closed or the seek fails.
    bool seek(int64_t pos);
    const String& getPath() const { return path; }

    // The path dir + '/' + name by the rule above.
    static String joinPath(const String& dir, const String& name);

private:
    void open();
    FILE* file = nullptr;
    String path;
};

// Finds archive item `name` (without "+"): returns an object holding the bytes (one reference
// for the caller) and sets data and size, or returns null.
using ArchiveItemFinder = Object* (*)(const String& name, const uint8_t** data, int* size);
void setArchiveItemFinder(ArchiveItemFinder finder);
ArchiveItemFinder getArchiveItemFinder();

// Reads bytes from memory.  Over caller memory the caller keeps it alive and unchanged; over
// an archive item the stream holds the item until it is destroyed.
class ByteArrayInputStream : public InputStream {
    DECLARE_CLASS(ByteArrayInputStream)
public:
    ByteArrayInputStream(const void* data, int size);
    // Archive item `name` (one leading "+" is dropped); empty when there is no such item.
    explicit ByteArrayInputStream(const String& name);
    ~ByteArrayInputStream() override;

    int read(void* buffer, int offset, int length) override;
    int read() override;
    void close() override {}
    void reset() override { position = 0; }
    int skip(int n) override;

    int getSize() const { return size; }
    int getPosition() const { return position; }
    const uint8_t* getData() const { return data; }
    // The archive item held, or null (lent).
    Object* getItem() const { return item; }

private:
    const uint8_t* data = nullptr;
    int size = 0;
    int position = 0;
    Object* item = nullptr;
};
