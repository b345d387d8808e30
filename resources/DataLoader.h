#pragma once
// Turns a section text into live objects.  The text is a run of sections, each a header token
// ("<images>", "<sounds>", "<data>", "<strings>", "<sprites>", "<end>", any letter case)
// followed by its tokens up to the next token starting with "<":
//   <images>   name spec ... | pack.bin      images by name; "@n" asks the user store first
//   <sounds>   spec ...                      clips in order; "*file" streams, ".s3m/.mod/.xm"
//                                            are modules; tokens under 3 characters are skipped
//   <data>     numbers (at most 300)         a full or last data section ends the load
//   <strings>  texts
//   <sprites>  name Class[:subtext] image... number...   one sprite per entry
// Comments run from ';' to the next carriage return; '"' quotes a token.
//
// A spec beginning with "+" is an archive item; any other is a file in the base folder.
// Images, clips and sprites are made through resources/LoaderHooks.h, so this library needs
// none of the libraries above it.  Loading runs on one thread (the loader thread).
#include <cstdint>  // uint8_t
#include <vector>   // the list of needs

#include "core/Arrays.h"           // sounds, strings, data
#include "core/Hashtable.h"        // images, sprite names
#include "core/Object.h"           // base class
#include "core/StreamTokenizer.h"  // the reader
#include "core/String.h"           // names
#include "core/Vector.h"           // sprites

class User;

class DataLoader : public Object {
    DECLARE_CLASS(DataLoader)
public:
    // Section texts nested deeper than this (containers loading their own texts) are refused,
    // and so is a text that a container inside it names again (it would never end).
    static constexpr int kMaxNesting = 8;
    // The most numbers one "<data>" section keeps; the load ends after the 300th.
    static constexpr int kMaxData = 300;

    // Takes references on canvas and user (either may be null).  A canvas that implements
    // LoaderCanvas is asked first for every sprite.
    DataLoader(const String& baseDir, Object* canvas, User* user);
    ~DataLoader() override;
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    // Reads the section text dataName ("+item" or a file in the base folder).  True on
    // success; on an Exception shows its text (caption "Error") through the load error
    // reporter and returns false, keeping what the sections read before produced.  A load
    // cancelled (setLoadingCancelled) returns false at its next item, reporting nothing.
    bool load(const String& dataName);

    // Lists, making nothing, what the section text dataName needs: every image, clip and
    // section text it names, and what the texts of its containers name in turn, each as the
    // loader would open it ("+item" or a path in the base folder; "@n" as "+n").  Image packs
    // are optional and left out.  False, with the reason, when a text cannot be read.
    struct Need {
        enum Kind { Text, Image, Clip, Data };  // Data: bytes read by code (present, not empty)
        Kind kind;
        String name;
    };
    // The names of the sprite entries of every text (when `sprites` is given) are added there.
    bool listNeeds(const String& dataName, std::vector<Need>& out, String& error, std::vector<String>* sprites = nullptr);

    // An image for spec (always an object, one reference; it may have failed to load).
    Object* loadImage(const String& spec);
    // images[name] := loadImage(spec), replacing an image of that name.
    void putImage(const String& name, const String& spec);
    // Adds every image of the image pack fileName (in the base folder); a missing or damaged
    // pack adds what it can, or nothing.
    void loadImagePack(const String& fileName);
    // A clip for spec (one reference, never null): a module for ".s3m", ".mod", ".xm", else a
    // sample when plain, a stream when not.
    Object* createClip(const String& spec, bool plain);
    // The default sprite factory: class typeSpec (up to a ':') from the class registry,
    // configured with images and params; a FancyContainer with ":subtext" gets the sprites of
    // that section text as children.  One reference, or null.
    Object* createSprite(const String& typeSpec, IntArray& params, ImageArray& images, DataLoader* loader);

    // Results of the last load.  The arrays own one reference per element until taken.
    ObjectArray& getSounds() { return sounds; }
    StringArray& getStrings() { return strings; }
    IntArray& getData() { return data; }
    Vector* getSprites() { return sprites; }          // lent; text order
    Hashtable* getSpriteNames() { return spriteNames; }  // lent; name -> sprite
    Hashtable& getImages() { return images; }
    Object* getImage(const String& name) { return images.get(&name); }  // lent or null
    // Moves the elements with their references into out (whose old elements the caller has
    // dealt with); the loader's array is left empty.
    void takeSounds(ObjectArray& out);
    void takeStrings(StringArray& out);

    const String& getBaseDir() const { return baseDir; }
    Object* getCanvas() const { return canvas; }
    User* getUser() const { return user; }

private:
    // Token helpers over the current tokenizer.
    bool nextString(String& out);   // false at the end of input
    int nextInt();                  // 0 for anything but a number
    String tokenText();
    // Sections: each returns true with the next top-level token in `token`, or false at the
    // end of input.
    bool readImages(String& token);
    bool readSounds(String& token);
    bool readData(String& token, bool& endLoad);
    bool readStrings(String& token);
    bool readSprites(String& token);
    void buildSprite(const String& name, const String& typeSpec, IntArray& params, ImageArray& images);
    String resolve(const String& spec) const;
    Object* makeImage(const String& spec);
    void stopIfCancelled();  // throws while isLoadingCancelled()
    void storeImage(const String& name, Object* image);  // takes the caller's reference
    static void releaseAll(ObjectArray& a);

    Object* canvas = nullptr;
    User* user = nullptr;
    String baseDir;
    ObjectArray sounds;
    StringArray strings;
    IntArray data;
    Vector* sprites = nullptr;
    Hashtable* spriteNames = nullptr;
    Hashtable images;
    StreamTokenizer* tokenizer = nullptr;  // during load only
    int depth = 0;                         // nesting level of this loader
    const DataLoader* parent = nullptr;    // the loader whose container made this one, during its load
    String loading;                        // the name being loaded, during load
    std::vector<Need>* needs = nullptr;  // set while listing: nothing is made, names go here
    std::vector<String>* listedSprites = nullptr;  // while listing: the sprite entries' names
    String listError;                      // the reason a listing failed
};

// The text of archive item itemName (no "+"), or the empty text when there is none.  An item
// holding any byte of 0x80 or above is UTF-8 and is converted to Windows-1252 (characters it
// lacks become "."); otherwise the item's final byte (its NUL) is dropped.
String loadString(const String& itemName);

// Converts UTF-8 bytes (up to the first NUL or `length`) to Windows-1252; characters without a
// Windows-1252 byte and malformed sequences become ".".
String utf8ToWindows1252(const uint8_t* bytes, int length);

// A number token's value as the int it truncates to.  NaN and values outside the int range
// give INT_MIN, as the processor's own conversion does.
int truncateToInt(double value);
