/*
 * Pins down the observable behaviour of the core containers. For Hashtable it checks bucket
 * growth, duplicate keys, chain order and reference counts. For Vector it checks growth steps, the
 * start offset that lets removals at either end avoid moving elements, and bounds exceptions. For
 * the fixed arrays and the typed TVector it checks resizing, copying, type names and the
 * Vector-like growth and bounds behaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Arrays.h"
#include "core/Exception.h"
#include "core/Hashtable.h"
#include "core/Rectangle.h"
#include "core/Ref.h"
#include "core/String.h"
#include "core/TVector.h"
#include "core/Vector.h"

namespace {

// Exceptions are thrown as pointers that the catcher owns, so the message is copied before the
// release.
std::string messageOf(Exception* e) {
    std::string m = e->toString().c_str();
    e->release();
    return m;
}

TEST(Hashtable, RehashesAtTheFiftyFirstAndHundredThirdEntry) {
    Ref<Hashtable> t = adopt(new Hashtable);
    for (int i = 1; i <= 50; ++i) t->put(String(i), nullptr);
    // A new table starts with 100 buckets.
    EXPECT_EQ(t->getBucketCount(), 100);
    t->put("51", nullptr);
    // The 51st entry passes half of 100, and the table grows to 2 * 100 + 4 = 204.
    EXPECT_EQ(t->getBucketCount(), 204);
    for (int i = 52; i <= 102; ++i) t->put(String(i), nullptr);
    EXPECT_EQ(t->getBucketCount(), 204);
    t->put("103", nullptr);
    // The 103rd entry passes 102, half of 204, and the table grows to 2 * 204 + 4 = 412.
    EXPECT_EQ(t->getBucketCount(), 412);
    EXPECT_EQ(t->size(), 103);
    for (int i = 1; i <= 103; ++i) EXPECT_TRUE(t->containsKey(String(i).c_str())) << i;
    t->clear();
    EXPECT_EQ(t->size(), 0);
    EXPECT_EQ(t->getBucketCount(), 412);  // never shrinks
}

TEST(Hashtable, DuplicateKeysAndRehashOrder) {
    Ref<Hashtable> t = adopt(new Hashtable);
    Ref<Integer> one = adopt(new Integer(1)), two = adopt(new Integer(2));
    t->put("k", one.get());
    // put never replaces an entry with an equal key; it adds another in front of it.
    t->put("k", two.get());  // a second entry, not a replacement
    EXPECT_EQ(t->size(), 2);
    EXPECT_EQ(t->get("k"), two.get());  // the later one stands first in the chain
    // One reference is the test's and one is the table's.
    EXPECT_EQ(two->getRefCount(), 2);
    // Force a rehash: nodes landing in the same chain reverse their relative order.
    for (int i = 0; i < 49; ++i) t->put(String(1000 + i), nullptr);
    EXPECT_EQ(t->getBucketCount(), 204);
    EXPECT_EQ(t->get("k"), one.get());
    // remove takes out the first match in the chain and releases its value.
    EXPECT_TRUE(t->remove("k"));
    EXPECT_EQ(t->get("k"), two.get());
    EXPECT_EQ(one->getRefCount(), 1);  // released by remove
    EXPECT_TRUE(t->remove("k"));
    EXPECT_FALSE(t->remove("k"));
    EXPECT_EQ(t->get("k"), nullptr);
}

TEST(Hashtable, BucketsOfNegativeAndRootHashes) {
    Ref<Hashtable> t = adopt(new Hashtable);
    Ref<Integer> neg = adopt(new Integer(-250));  // -250 mod 100 = -50 -> bucket 50
    Ref<Object> plain = adopt(new Object);        // root hashCode 0 -> bucket 0
    t->put(neg.get(), plain.get());
    t->put(plain.get(), neg.get());
    Ref<KeyEnumeration> keys = adopt(t->keys());
    ASSERT_TRUE(keys->hasMoreElements());
    // Keys are enumerated by bucket number, so bucket 0 comes before bucket 50.
    EXPECT_EQ(keys->nextElement(), plain.get());  // bucket 0 first
    EXPECT_EQ(keys->nextElement(), neg.get());
    EXPECT_FALSE(keys->hasMoreElements());
    Integer same(-250);
    // Lookup goes by equals, so a separate Integer with the same value finds the entry.
    EXPECT_EQ(t->get(&same), plain.get());
    EXPECT_EQ(t->get(plain.get()), neg.get());

    Ref<Hashtable> empty = adopt(new Hashtable);
    Ref<KeyEnumeration> none = adopt(empty->keys());
    EXPECT_FALSE(none->hasMoreElements());
}

TEST(Hashtable, HoldsReferencesUntilCleared) {
    Ref<Integer> v = adopt(new Integer(5));
    {
        Ref<Hashtable> t = adopt(new Hashtable);
        t->put("a", v.get());
        t->put("b", v.get());
        // The test holds one reference and each of the two entries holds another.
        EXPECT_EQ(v->getRefCount(), 3);
        Ref<KeyEnumeration> keys = adopt(t->keys());
        // clear releases the values at once, which brings the count back to 1.
        t->clear();
        // The enumeration keeps its own references on the keys.
        int n = 0;
        while (keys->hasMoreElements()) n += static_cast<String*>(keys->nextElement())->length();
        // "a" and "b" have one character each.
        EXPECT_EQ(n, 2);
        EXPECT_EQ(v->getRefCount(), 1);
        t->put("c", v.get());
    }
    // Destroying the table released the value of entry "c".
    EXPECT_EQ(v->getRefCount(), 1);  // destroying the table released it
}

TEST(Vector, GrowthSequence) {
    Ref<Vector> v = adopt(new Vector(10));
    std::vector<int> seen{v->getCapacity()};
    for (int i = 0; i < 40; ++i) {
        v->addElement(nullptr);
        if (v->getCapacity() != seen.back()) seen.push_back(v->getCapacity());
    }
    // Each growth adds half the capacity: 10 + 5 = 15, 15 + 7 = 22, 22 + 11 = 33, 33 + 16 = 49.
    EXPECT_EQ(seen, (std::vector<int>{10, 15, 22, 33, 49}));

    Ref<Vector> zero = adopt(new Vector(0));
    zero->addElement(nullptr);
    // Half of 0 and half of 1 are both 0, yet each growth still adds at least one slot.
    EXPECT_EQ(zero->getCapacity(), 1);
    zero->addElement(nullptr);
    EXPECT_EQ(zero->getCapacity(), 2);
}

TEST(Vector, CheapRemovalsAtBothEnds) {
    Ref<Vector> v = adopt(new Vector(5));
    std::vector<Ref<Integer>> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(adopt(new Integer(i)));
        v->addElement(items.back().get());
    }
    v->removeElementAt(0);
    // Removing at index 0 advances the start offset and releases the element.
    EXPECT_EQ(v->getStart(), 1);  // nothing moved
    EXPECT_EQ(items[0]->getRefCount(), 1);
    EXPECT_EQ(v->elementAt(0), items[1].get());
    // Removing the last element only shortens the count.
    v->removeElementAt(v->size() - 1);
    EXPECT_EQ(v->getStart(), 1);
    EXPECT_EQ(v->size(), 3);
    // Room remains behind the last element: no move yet.
    v->addElement(items[4].get());
    EXPECT_EQ(v->getStart(), 1);
    // The next add reaches the end of the buffer: the elements move back to the front first.
    v->addElement(items[0].get());
    EXPECT_EQ(v->getStart(), 0);
    EXPECT_EQ(v->getCapacity(), 5);
    int want[] = {1, 2, 3, 4, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<Integer*>(v->elementAt(i))->value, want[i]);
}

TEST(Vector, InsertRemoveAndErrors) {
    Ref<Vector> v = adopt(new Vector(4));
    Ref<Integer> a = adopt(new Integer(1)), b = adopt(new Integer(2)), c = adopt(new Integer(3));
    v->insertElementAt(a.get(), 0);
    // An index equal to the count is allowed and appends.
    v->insertElementAt(c.get(), 1);      // at count: appends
    v->insertElementAt(b.get(), 1);
    v->addElement(nullptr);              // nulls are allowed
    ASSERT_EQ(v->size(), 4);
    EXPECT_EQ(v->indexOf(b.get()), 1);
    Integer three(3);
    EXPECT_EQ(v->indexOf(&three), 2);     // by equals
    struct Bad {
        int index;
        bool insert;
        const char* message;
    } bad[] = {{5, true, "Index out of bounds"}, {-1, true, "Index out of bounds"},
               {4, false, "Index out of range"}, {-1, false, "Index out of range"}};
    for (const Bad& x : bad) {
        try {
            if (x.insert) v->insertElementAt(a.get(), x.index);
            else v->elementAt(x.index);
            ADD_FAILURE() << x.index;
        } catch (Exception* e) {
            EXPECT_EQ(messageOf(e), x.message);
        }
        EXPECT_EQ(v->size(), 4);
        // An exception thrown while the vector is locked must leave the lock depth at 0.
        EXPECT_EQ(v->getLockDepth(), 0);  // the guard let go as the exception left
    }
    try {
        v->removeElementAt(4);
        ADD_FAILURE();
    } catch (Exception* e) {
        EXPECT_EQ(messageOf(e), "Index out of range");
    }
    EXPECT_TRUE(v->removeElement(&three));
    // Removal also goes by equals; the first call removed the element holding 3, so the second
    // finds nothing.
    EXPECT_FALSE(v->removeElement(&three));
    EXPECT_EQ(c->getRefCount(), 1);
    ObjectArray arr;
    v->copyInto(arr);
    ASSERT_EQ(arr.size(), 3);
    EXPECT_EQ(arr[0], a.get());
    EXPECT_EQ(arr[1], b.get());
    EXPECT_EQ(arr[2], nullptr);
    // copyInto adds a reference for the array, which the test drops in the loop below.
    EXPECT_EQ(a->getRefCount(), 3);  // the vector's and the array user's
    for (int i = 0; i < arr.size(); ++i) release(arr[i]);
    v->removeAllElements();
    EXPECT_EQ(v->size(), 0);
    // removeAllElements releases every element it held.
    EXPECT_EQ(a->getRefCount(), 1);
}

TEST(Vector, InsertNearTheFrontUsesTheFreeSlotBefore) {
    Ref<Vector> v = adopt(new Vector(8));
    std::vector<Ref<Integer>> items;
    for (int i = 0; i < 6; ++i) {
        items.push_back(adopt(new Integer(i)));
        v->addElement(items.back().get());
    }
    v->removeElementAt(0);  // start 1
    // Index 1 of five elements with start 1 is nearer the front, so the first element moves into
    // the free slot 0 rather than the four after it moving back.
    v->insertElementAt(items[0].get(), 1);  // index < count - index and start > 0: moves the front
    EXPECT_EQ(v->getStart(), 0);
    int want[] = {1, 0, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<Integer*>(v->elementAt(i))->value, want[i]);
}

TEST(Arrays, SetSizeKeepsLeadingElementsAndPadsWithZeros) {
    IntArray a(3);
    a[0] = 7;
    a[1] = 8;
    a[2] = 9;
    a.setSize(2);
    ASSERT_EQ(a.size(), 2);
    // Shrinking keeps the leading elements.
    EXPECT_EQ(a[1], 8);
    a.setSize(4);
    EXPECT_EQ(a[0], 7);
    // Growing pads the new slots with zero.
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[3], 0);
    IntArray b;
    b.copyFrom(a);
    EXPECT_EQ(b.size(), 4);
    EXPECT_EQ(b[1], 8);
    StringArray s;
    s.setSize(2);
    EXPECT_EQ(s[1], nullptr);
    // A StringArray answers to its own class name and also to "objectarray", while a plain
    // ObjectArray does not claim to be a StringArray.
    EXPECT_TRUE(s.instanceOf("objectarray"));
    EXPECT_TRUE(s.instanceOf("StringArray"));
    EXPECT_FALSE(ObjectArray().instanceOf("StringArray"));
}

TEST(TVector, TypedValuesGrowAndShrinkLikeVector) {
    TVector<int> v(2);
    for (int i = 0; i < 5; ++i) v.addElement(i * 10);
    // The same half-capacity rule as Vector: 2 + 1 = 3, 3 + 1 = 4, 4 + 2 = 6.
    EXPECT_EQ(v.getCapacity(), 6);  // 2 -> 3 -> 4 -> 6
    v.removeElementAt(0);
    v.insertElementAt(5, 0);
    EXPECT_EQ(v.elementAt(0), 5);
    // The elements are now 5, 10, 20, 30, 40.
    EXPECT_EQ(v.indexOf(40), 4);
    EXPECT_TRUE(v.removeElement(20));
    EXPECT_EQ(v.size(), 4);
    try {
        // After 20 is removed only four elements remain, so index 4 is out of range.
        v.elementAt(4);
        ADD_FAILURE();
    } catch (Exception* e) {
        EXPECT_EQ(messageOf(e), "Index out of range");
    }
}

}  // namespace
