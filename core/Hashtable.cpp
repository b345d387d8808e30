/*
 * Implements the chained hash map. put always prepends a new node to its bucket, so the newest of
 * several equal keys is met first by get, containsKey and remove. When entries outnumber half the
 * buckets, rehash moves every node into a table four times the entry count. remove, clear and the
 * destructor give back the references that put took. keys copies the current keys into a snapshot
 * that holds its own references.
 */
#include "core/Hashtable.h"

#include <cstdlib>

DEFINE_CLASS(Hashtable, Object)
DEFINE_CLASS(KeyEnumeration, Object)

Hashtable::Hashtable() : bucketCount(100), buckets(new Node*[100]()) {}

// clear must run first, because it walks the bucket array to release every entry.
Hashtable::~Hashtable() {
    clear();
    delete[] buckets;
}

int Hashtable::bucketOf(const Object* key, int n) const {
    // The remainder lies strictly between -n and n, so negating a negative one gives a bucket in
    // 0..n-1.
    int h = key->hashCode() % n;
    return h < 0 ? -h : h;
}

void Hashtable::put(Object* key, Object* value) {
    ObjectLock guard(this);
    int b = bucketOf(key, bucketCount);
    Node* node = new Node{key, value, buckets[b]};
    key->addRef();
    if (value) value->addRef();
    buckets[b] = node;
    ++entryCount;
    // From the initial 100 buckets, the 51st entry triggers this (100 < 102) and the table grows
    // to 204 buckets.
    if (bucketCount < 2 * entryCount) rehash();
}

void Hashtable::put(const String& key, Object* value) {
    // put adds the table's own reference to the copy, and this release drops the creation
    // reference, so the table becomes the copy's only owner.
    String* copy = new String(key);
    put(copy, value);
    copy->release();
}

void Hashtable::put(const char* key, Object* value) {
    String* copy = new String(key);
    put(copy, value);
    copy->release();
}

void Hashtable::rehash() {
    int newCount = 4 * entryCount;
    Node** fresh = new Node*[size_t(newCount)]();
    for (int i = 0; i < bucketCount; ++i) {
        Node* n = buckets[i];
        while (n) {
            Node* next = n->next;
            int b = bucketOf(n->key, newCount);
            // Prepending while walking each chain head-first reverses the order of nodes that
            // share a bucket. Equal keys always share one, so after a rehash an older duplicate
            // comes first.
            n->next = fresh[b];
            fresh[b] = n;
            n = next;
        }
    }
    delete[] buckets;
    buckets = fresh;
    bucketCount = newCount;
}

Object* Hashtable::get(const Object* key) {
    if (!key) return nullptr;
    ObjectLock guard(this);
    for (Node* n = buckets[bucketOf(key, bucketCount)]; n; n = n->next)
        if (key->equals(n->key)) return n->value;
    return nullptr;
}

Object* Hashtable::get(const char* key) {
    String k(key, true);
    return get(&k);
}

bool Hashtable::containsKey(const Object* key) {
    if (!key) return false;
    ObjectLock guard(this);
    for (Node* n = buckets[bucketOf(key, bucketCount)]; n; n = n->next)
        if (key->equals(n->key)) return true;
    return false;
}

bool Hashtable::containsKey(const char* key) {
    String k(key, true);
    return containsKey(&k);
}

bool Hashtable::remove(const Object* key) {
    if (!key) return false;
    ObjectLock guard(this);
    Node** link = &buckets[bucketOf(key, bucketCount)];
    for (Node* n = *link; n; link = &n->next, n = n->next) {
        if (key->equals(n->key)) {
            *link = n->next;
            --entryCount;
            // Key and value are taken out before the node is freed. They are released only after
            // the chain has been relinked.
            Object* k = n->key;
            Object* v = n->value;
            delete n;
            k->release();
            ::release(v);
            return true;
        }
    }
    return false;
}

bool Hashtable::remove(const char* key) {
    String k(key, true);
    return remove(&k);
}

void Hashtable::clear() {
    ObjectLock guard(this);
    for (int i = 0; i < bucketCount; ++i) {
        Node* n = buckets[i];
        buckets[i] = nullptr;
        while (n) {
            Node* next = n->next;
            n->key->release();
            ::release(n->value);
            delete n;
            n = next;
        }
    }
    entryCount = 0;
}

KeyEnumeration* Hashtable::keys() {
    ObjectLock guard(this);
    KeyEnumeration* e = new KeyEnumeration;
    // The chains hold exactly entryCount nodes, so the loop fills the array without running past
    // its end.
    e->items = entryCount > 0 ? new Object*[size_t(entryCount)] : nullptr;
    for (int i = 0; i < bucketCount; ++i)
        for (Node* n = buckets[i]; n; n = n->next) {
            n->key->addRef();
            e->items[e->count++] = n->key;
        }
    return e;
}

int Hashtable::size() {
    ObjectLock guard(this);
    return entryCount;
}

// Gives back the key references that keys() took.
KeyEnumeration::~KeyEnumeration() {
    for (int i = 0; i < count; ++i) items[i]->release();
    delete[] items;
}

Object* KeyEnumeration::nextElement() {
    if (position >= count) return nullptr;
    return items[position++];
}
