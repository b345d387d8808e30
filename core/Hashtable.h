#pragma once
// A chained hash map from Object keys to Object values (String keys throughout the engine).
// The table holds one reference on every stored key and value; get lends them.  put never
// replaces: an equal key put twice gives two entries, and get finds the later one until the
// next rehash.  Each operation runs under the table's own monitor.
#include "core/Object.h"  // base class
#include "core/String.h"  // put/get by name

class KeyEnumeration;

class Hashtable : public Object {
    DECLARE_CLASS(Hashtable)
public:
    Hashtable();
    ~Hashtable() override;
    Hashtable(const Hashtable&) = delete;
    Hashtable& operator=(const Hashtable&) = delete;

    void put(Object* key, Object* value);
    void put(const String& key, Object* value);  // stores a new copy of key
    void put(const char* key, Object* value);
    Object* get(const Object* key);               // lent, or null
    Object* get(const char* key);
    bool containsKey(const Object* key);
    bool containsKey(const char* key);
    bool remove(const Object* key);
    bool remove(const char* key);
    void clear();
    // A new enumeration of every key (bucket 0 first, each chain from its head); the caller
    // owns it.
    KeyEnumeration* keys();
    int size();
    int getBucketCount() const { return bucketCount; }

private:
    struct Node {
        Object* key;
        Object* value;
        Node* next;
    };
    int bucketOf(const Object* key, int buckets) const;
    void rehash();

    int bucketCount;
    Node** buckets;
    int entryCount = 0;
};

// The keys of a table at the time keys() was called; holds a reference on each.
class KeyEnumeration : public Object {
    DECLARE_CLASS(KeyEnumeration)
public:
    ~KeyEnumeration() override;
    bool hasMoreElements() const { return position < count; }
    Object* nextElement();  // lent; null past the end
private:
    friend class Hashtable;
    int count = 0;
    int position = 0;
    Object** items = nullptr;
};
