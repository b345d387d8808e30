/*
 * Parses section texts into sprites, images, sounds, strings and data numbers, or, in the listing
 * mode that listNeeds turns on, only collects the texts, images and clips they name. load
 * tokenises the text and hands each tag's section to its reader. Each reader leaves the token that
 * starts the next section and returns false at the end of input. While needs is set, makeImage and
 * createClip record a Need and return an UnloadedResource. buildSprite follows container texts
 * with a nested loader that shares the same list, and errors go to listError instead of
 * reportLoadError. Nested loaders are linked through parent, so a text that includes itself is
 * refused.
 */
#include "resources/DataLoader.h"

#include <climits>
#include <cmath>
#include <vector>

#include "core/Class.h"
#include "core/Exception.h"
#include "core/InputStream.h"
#include "core/Ref.h"
#include "resources/ImagePack.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"

DEFINE_CLASS(DataLoader, Object)

namespace {

// Feeds an image pack from an engine input stream.
class PackStream : public imagepack::Stream {
public:
    // Holds the stream without a reference; loadImagePack keeps it alive for the whole read.
    explicit PackStream(InputStream* s) : in(s) {}
    int readByte() override { return in->read(); }
    int readBlock(uint8_t* buf, int length) override { return in->read(buf, 0, length); }
private:
    InputStream* in;
};

// Empties an array.  Kept out of line: inlined, PlainArray::setSize(0) draws a false null
// argument warning from GCC.
__attribute__((noinline)) void emptyArray(ObjectArray& a) { a.setSize(0); }

}  // namespace

int truncateToInt(double value) {
    // NaN and values outside int's range give INT_MIN, since the negated test also catches NaN;
    // 3.9 gives 3, -3.9 gives -3, and 3e9 gives INT_MIN.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
    return int(value);
}

// Takes a reference on canvas and user, released in the destructor; either may be null, as in the
// loader that checkArchiveNeeds makes.
DataLoader::DataLoader(const String& dir, Object* c, User* u) : canvas(c), user(u), baseDir(dir) {
    if (canvas) canvas->addRef();
    if (user) user->addRef();
}

DataLoader::~DataLoader() {
    if (canvas) canvas->release();
    if (user) user->release();
    if (sprites) sprites->release();
    if (spriteNames) spriteNames->release();
    images.clear();
    releaseAll(sounds);
    releaseAll(strings);
}

void DataLoader::releaseAll(ObjectArray& a) {
    // Releases each element, then empties the array, so no released pointer stays in it.
    for (int i = 0; i < a.size(); ++i) ::release(a[i]);
    emptyArray(a);
}

void DataLoader::takeSounds(ObjectArray& out) {
    // Hands the clips to the caller: the array is emptied without releasing, so their references
    // pass to out.
    out.copyFrom(sounds);
    emptyArray(sounds);
}

void DataLoader::takeStrings(StringArray& out) {
    out.copyFrom(strings);
    emptyArray(strings);
}

// ---- tokens ----

String DataLoader::tokenText() {
    // Numbers come back in their String form, words as themselves, and any other token as the
    // tokenizer's own text.
    if (tokenizer->ttype == StreamTokenizer::TT_NUMBER) return String(tokenizer->nval);
    if (tokenizer->ttype == StreamTokenizer::TT_WORD) return tokenizer->sval;
    return tokenizer->toString();
}

bool DataLoader::nextString(String& out) {
    if (tokenizer->nextToken() == StreamTokenizer::TT_EOF) return false;
    out = tokenText();
    return true;
}

int DataLoader::nextInt() {
    // A token that is not a number gives 0 and stays current, so callers check ttype to tell a
    // real 0 from no number.
    if (tokenizer->nextToken() != StreamTokenizer::TT_NUMBER) return 0;
    return truncateToInt(tokenizer->nval);
}

// ---- load ----

bool DataLoader::load(const String& dataName) {
    // Each load starts with fresh sprite and name tables; the previous ones are released.
    if (sprites) sprites->release();
    sprites = new Vector(10);
    images.clear();
    if (spriteNames) spriteNames->release();
    spriteNames = new Hashtable;

    Ref<InputStream> in;
    Ref<StreamTokenizer> tok;
    try {
        // kMaxNesting bounds the depth, and the parent walk below refuses a text that is already
        // being loaded further up the chain.
        if (depth > kMaxNesting) throw new Exception(concat(String("Section texts nested too deeply at "), dataName));
        for (const DataLoader* p = parent; p; p = p->parent)
            if (p->loading == dataName) throw new Exception(concat(String("Section text includes itself: "), dataName));
        loading = dataName;
        // A "+" name is read through a ByteArrayInputStream; any other name from a file under
        // baseDir.
        if (dataName.startsWith("+"))
            in = adopt<InputStream>(new ByteArrayInputStream(dataName));
        else
            in = adopt<InputStream>(new FileInputStream(dataName, baseDir));
        tok = adopt(new StreamTokenizer(in.get()));
        tok->eolIsSignificant(false);
        // ';' starts a comment and '"' quotes text, while '<' and '>' become word characters, so a
        // tag such as <images> reads as a single word.
        tok->commentChar(';');
        tok->quoteChar('"');
        tok->parseNumbers();
        tok->wordChars('<', '<');
        tok->wordChars('>', '>');
        tokenizer = tok.get();

        String token;
        bool have = nextString(token);
        // Each reader leaves the next tag in token and returns true, or returns false at the end
        // of input; tokens outside any known section are skipped.
        while (have) {
            if (token.equalsIgnoreCase("<end>")) {
                break;
            } else if (token.equalsIgnoreCase("<images>")) {
                have = readImages(token);
            } else if (token.equalsIgnoreCase("<sounds>")) {
                have = readSounds(token);
            } else if (token.equalsIgnoreCase("<data>")) {
                bool endLoad = false;
                // <data> also ends the whole load when its numbers reach kMaxData or the input
                // ends.
                have = readData(token, endLoad) && !endLoad;
            } else if (token.equalsIgnoreCase("<strings>")) {
                have = readStrings(token);
            } else if (token.equalsIgnoreCase("<sprites>")) {
                have = readSprites(token);
            } else {
                have = nextString(token);
            }
        }
        tokenizer = nullptr;
        loading = String();
        in->close();
        return true;
    } catch (Exception* e) {
        tokenizer = nullptr;
        loading = String();
        // In listing mode the message is kept for listNeeds instead of being shown; a cancelled
        // load reports nothing.
        if (needs) listError = e->getMessage();
        else if (!isLoadingCancelled()) reportLoadError("Error", e->getMessage().c_str());
        e->release();
        return false;
    }
}

bool DataLoader::readImages(String& token) {
    for (;;) {
        String name, spec;
        if (!nextString(name)) return false;
        if (name.startsWith("<")) {
            token = name;
            return true;
        }
        // A .bin name is an image pack holding many images, not a name-and-spec pair.
        if (name.endsWith(".bin")) {
            loadImagePack(name);
            continue;
        }
        if (!nextString(spec)) return false;
        if (spec.startsWith("<")) {
            token = spec;
            return true;
        }
        putImage(name, spec);
    }
}

bool DataLoader::readSounds(String& token) {
    std::vector<Object*> clips;
    bool have = false;
    String t;
    while (nextString(t)) {
        if (t.startsWith("<")) {
            token = t;
            have = true;
            break;
        }
        // Names shorter than three characters are skipped. A leading '*' makes a stream clip and a
        // plain name a sample, but a module extension overrides both.
        if (t.length() < 3) continue;
        clips.push_back(t.startsWith("*") ? createClip(t.substring(1), false) : createClip(t, true));
    }
    // Each <sounds> section replaces the earlier clips, releasing them.
    releaseAll(sounds);
    sounds.setSize(int(clips.size()));
    for (size_t i = 0; i < clips.size(); ++i) sounds[int(i)] = clips[i];
    return have;
}

bool DataLoader::readData(String& token, bool& endLoad) {
    std::vector<int> numbers;
    bool have = false;
    for (;;) {
        int t = tokenizer->nextToken();
        if (t == StreamTokenizer::TT_NUMBER) {
            numbers.push_back(truncateToInt(tokenizer->nval));
            // Reaching kMaxData numbers ends the load, so nothing after them is read.
            if (int(numbers.size()) == kMaxData) {
                endLoad = true;
                break;
            }
        } else if (t == StreamTokenizer::TT_EOF) {
            endLoad = true;
            break;
        } else {
            token = tokenText();
            have = true;
            break;
        }
    }
    // Each <data> section replaces the earlier numbers.
    data.setSize(int(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i) data[int(i)] = numbers[i];
    return have;
}

bool DataLoader::readStrings(String& token) {
    std::vector<String*> texts;
    bool have = false;
    String t;
    while (nextString(t)) {
        if (t.startsWith("<")) {
            token = t;
            have = true;
            break;
        }
        // The strings array owns these; releaseAll frees them, or takeStrings hands them over.
        texts.push_back(new String(t));
    }
    releaseAll(strings);
    strings.setSize(int(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) strings[int(i)] = texts[i];
    return have;
}

// Each entry is a name, a type spec, image names, then numbers: "ship Ship a.png b.png 1 2 3"
// gives images a.png and b.png with parameters 1, 2, 3. The token that stops the numbers is the
// next entry's name.
bool DataLoader::readSprites(String& token) {
    String name;
    if (!nextString(name)) return false;
    for (;;) {
        if (name.startsWith("<")) {
            token = name;
            return true;
        }
        stopIfCancelled();
        String typeSpec;
        if (!nextString(typeSpec)) return false;
        if (typeSpec.startsWith("<")) {
            token = typeSpec;
            return true;
        }
        // Image names up to the first number; an entry without numbers is dropped.
        std::vector<String> imageNames;
        for (;;) {
            int t = tokenizer->nextToken();
            // Input that ends before an entry's first number drops that entry.
            if (t == StreamTokenizer::TT_EOF) return false;
            if (t == StreamTokenizer::TT_NUMBER) break;
            String w = tokenText();
            if (w.startsWith("<")) {
                token = w;
                return true;
            }
            imageNames.push_back(w);
        }
        // The number that ended the name list is pushed back, so nextInt reads it as the first
        // parameter.
        tokenizer->pushBack();
        std::vector<int> numbers;
        for (;;) {
            int v = nextInt();
            if (tokenizer->ttype != StreamTokenizer::TT_NUMBER) break;
            numbers.push_back(v);
        }
        bool atEnd = tokenizer->ttype == StreamTokenizer::TT_EOF;
        // The token that stopped the numbers is either the next entry's name or a tag, which is
        // checked at the top of the loop.
        String following = atEnd ? String() : tokenText();

        Ref<ImageArray> imgs = adopt(new ImageArray);
        std::vector<Object*> found;
        for (const String& n : imageNames) {
            Object* img = getImage(n);
            if (!img) {
                // An image not declared under <images> is loaded as the archive item of the same
                // name.
                putImage(n, concat(String("+"), n));
                img = getImage(n);
            }
            if (img) found.push_back(img);
        }
        imgs->setSize(int(found.size()));
        for (size_t i = 0; i < found.size(); ++i) (*imgs)[int(i)] = found[i];  // lent by images
        Ref<IntArray> params = adopt(new IntArray(int(numbers.size())));
        for (size_t i = 0; i < numbers.size(); ++i) (*params)[int(i)] = numbers[i];
        buildSprite(name, typeSpec, *params, *imgs);
        // The array is emptied without releasing, since the images stay owned by the images table.
        emptyArray(*imgs);

        if (atEnd) return false;
        name = following;
    }
}

void DataLoader::buildSprite(const String& name, const String& typeSpec, IntArray& params, ImageArray& imgs) {
    if (needs) {
        // Listing mode builds nothing: it records the sprite's name and, for "class:text", the
        // text.
        if (listedSprites && name.length() > 0) listedSprites->push_back(name);
        // A container's text is needed like its images, and so is what that text names.  Any
        // other class's ":text" is data the class reads itself: only the text is needed.
        int colon = typeSpec.indexOf(':');
        if (colon < 0) return;
        String subName = typeSpec.substring(colon + 1);
        needs->push_back({Need::Text, resolve(subName)});
        Class* cls = Class::forName(typeSpec.substring(0, colon));
        // A probe instance is made only to learn whether the class is a container, then released.
        Object* probe = cls ? cls->newInstance() : nullptr;
        bool container = probe && probe->instanceOf("FancyContainer");
        ::release(probe);
        if (!container) return;
        Ref<DataLoader> nested = adopt(new DataLoader(baseDir, nullptr, nullptr));
        nested->depth = depth + 1;
        nested->parent = this;
        // The nested loader shares needs and listedSprites, so what it finds lands in the same
        // lists.
        nested->needs = needs;
        nested->listedSprites = listedSprites;
        // Only the first error is kept.
        if (!nested->load(subName) && listError.length() == 0) listError = nested->listError;
        // parent is cleared once the nested load ends, so the nested loader does not keep pointing
        // at this loader.
        nested->parent = nullptr;
        return;
    }
    Object* sprite = nullptr;
    // A LoaderCanvas gets the first chance to build the control; createSprite is the fallback.
    if (auto* lc = dynamic_cast<LoaderCanvas*>(canvas)) sprite = lc->createControl(typeSpec, params, imgs, this);
    if (!sprite) sprite = createSprite(typeSpec, params, imgs, this);
    if (!sprite) return;
    sprites->addElement(sprite);
    if (name.length() > 0) {
        if (SpriteHooks* h = getSpriteHooks()) h->setName(sprite, name);
        // A repeated name: the later sprite is the one found.
        spriteNames->remove(&name);
        spriteNames->put(name, sprite);
    }
    // The reference from creation is released once the sprite is stored.
    sprite->release();
}

Object* DataLoader::createSprite(const String& typeSpec, IntArray& params, ImageArray& imgs, DataLoader*) {
    int colon = typeSpec.indexOf(':');
    String className = colon < 0 ? typeSpec : typeSpec.substring(0, colon);
    String subName = colon < 0 ? String() : typeSpec.substring(colon + 1);
    Class* cls = Class::forName(className);
    SpriteHooks* hooks = getSpriteHooks();
    if (!cls || !hooks) return nullptr;
    Object* sprite = cls->newInstance();
    if (!sprite) return nullptr;
    if (!hooks->configure(sprite, imgs, params)) {
        sprite->release();
        return nullptr;
    }
    // Only a container with a ":text" loads nested sprites, which are appended as its children
    // along with their names.
    if (sprite->instanceOf("FancyContainer") && subName.length() > 0) {
        Ref<DataLoader> nested = adopt(new DataLoader(baseDir, canvas, user));
        nested->depth = depth + 1;
        nested->parent = this;
        bool loaded = nested->load(subName);
        nested->parent = nullptr;
        // A failed nested load leaves the container without children.
        if (loaded) {
            Vector* children = nested->getSprites();
            for (int i = 0; i < children->size(); ++i) hooks->appendChild(sprite, children->elementAt(i));
            hooks->attachNames(sprite, nested.get());
        }
    }
    return sprite;
}

bool DataLoader::listNeeds(const String& dataName, std::vector<Need>& out, String& error, std::vector<String>* sprites) {
    std::vector<Need> found;
    needs = &found;
    listedSprites = sprites;
    listError = String();
    // The text itself is the first need, resolved the same way as the images it names.
    found.push_back({Need::Text, resolve(dataName)});
    // A nested failure sets listError while load still returns true, so both are checked.
    bool ok = load(dataName) && listError.length() == 0;
    needs = nullptr;
    listedSprites = nullptr;
    error = listError;
    // Only a complete listing is appended to out.
    if (ok) out.insert(out.end(), found.begin(), found.end());
    return ok;
}

// ---- images and clips ----

String DataLoader::resolve(const String& spec) const {
    // "+" specs stay archive names; any other spec is joined to baseDir.
    return spec.startsWith("+") ? spec : FileInputStream::joinPath(baseDir, spec);
}

void DataLoader::stopIfCancelled() {
    // Listing mode never stops for cancellation.
    if (!needs && isLoadingCancelled()) throw new Exception(String("Loading was cancelled"));
}

Object* DataLoader::makeImage(const String& spec) {
    stopIfCancelled();
    ImageHooks* hooks = getImageHooks();
    String name = resolve(spec);
    if (needs) {
        needs->push_back({Need::Image, name});
        return new UnloadedResource(name);
    }
    countLoadedItem();
    return hooks ? hooks->createImage(name) : new UnloadedResource(name);
}

Object* DataLoader::loadImage(const String& specIn) {
    String spec = specIn;
    if (spec.startsWith("@")) {
        String n = spec.substring(1);
        String item = concat(String("+"), n);
        // "@name" stands for the user's stored choice, with the archive item "+name" as the
        // fallback; listing records only the archive item.
        if (needs) return makeImage(item);  // the archive's own picture is the one needed
        String chosen = user ? user->readString(n, item) : item;
        Object* img = makeImage(chosen);
        ImageHooks* hooks = getImageHooks();
        // A chosen image that fails to load is released, and the archive's own image is made
        // instead.
        if (hooks && hooks->isLoaded(img)) return img;
        img->release();
        spec = item;
    }
    return makeImage(spec);
}

void DataLoader::storeImage(const String& name, Object* image) {
    // remove before put, so a later image of the same name replaces the earlier one.
    images.remove(&name);
    images.put(name, image);
    // The table keeps the image; the reference the caller passed in is dropped.
    image->release();
}

void DataLoader::putImage(const String& name, const String& spec) { storeImage(name, loadImage(spec)); }

void DataLoader::loadImagePack(const String& fileName) {
    // Packs are not read while listing, so the images inside them are not recorded as needs.
    if (needs) return;
    try {
        Ref<FileInputStream> in = adopt(new FileInputStream(fileName, baseDir));
        PackStream src(in.get());
        ImageHooks* hooks = getImageHooks();
        imagepack::read(src, [&](const std::string& name, std::vector<uint8_t>& bytes) {
            String key(name.c_str(), 0, int(name.size()));
            storeImage(key, hooks ? hooks->createImageFromBytes(bytes.data(), int(bytes.size()))
                                  : new UnloadedResource(key));
        });
        in->close();
    } catch (Exception* e) {
        e->release();  // a missing or unreadable pack adds nothing more
    }
}

Object* DataLoader::createClip(const String& spec, bool plain) {
    int kind = spec.endsWith(".s3m") || spec.endsWith(".mod") || spec.endsWith(".xm") ? ClipHooks::kModule
               : plain                                                              ? ClipHooks::kSample
                                                                                    : ClipHooks::kStream;
    String name = resolve(spec);
    if (needs) {
        needs->push_back({Need::Clip, name});
        return new UnloadedResource(name);
    }
    if (isLoadingCancelled()) return new UnloadedResource(name);  // the next image or sprite stops
    countLoadedItem();
    ClipHooks* hooks = getClipHooks();
    return hooks ? hooks->createClip(name, kind) : new UnloadedResource(name);
}

// ---- texts ----

namespace {

// Windows-1252 bytes 0x80..0x9F by code point; 0 where the byte is unused.
const uint16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char toWindows1252(uint32_t cp) {
    // Below 0x80 and from 0xA0 to 0xFF, the code point is the byte itself; only the 32 bytes from
    // 0x80 need the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == cp) return char(0x80 + i);
    // A code point that has no byte here becomes '.'.
    return '.';
}

}  // namespace

String utf8ToWindows1252(const uint8_t* s, int length) {
    String out;
    out.ensureCapacity(length + 1);
    int i = 0;
    // Stops at the first NUL, so a text item's closing NUL is not copied.
    while (i < length && s[i] != 0) {
        uint32_t c = s[i];
        // The lead byte gives the count of continuation bytes: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. For example, 0xC3 >> 5 is 6, so one follows.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {  // a stray continuation byte or an invalid lead byte
            out.append('.');
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // All the continuation bytes must lie inside length.
        bool ok = i + extra < length;
        for (int k = 1; ok && k <= extra; ++k) {
            uint8_t b = s[i + k];
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = cp << 6 | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        // A malformed sequence gives one '.' and decoding resumes at the next byte. A valid one
        // such as C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, the single byte 0xE9.
        if (!ok) {
            out.append('.');
            ++i;
            continue;
        }
        out.append(toWindows1252(cp));
        i += extra + 1;
    }
    return out;
}

String loadString(const String& itemName) {
    Ref<ResourceItem> item = adopt(findItem(itemName));
    if (!item) return String();
    const uint8_t* bytes = item->getData();
    int size = item->getSize();
    bool high = false;
    // An item with no byte at 0x80 or above skips decoding entirely.
    for (int i = 0; i < size && !high; ++i) high = bytes[i] >= 0x80;
    if (high) return utf8ToWindows1252(bytes, size);
    // The plain path drops the last byte, the NUL that endsWhole requires a section text to end
    // with.
    return size > 0 ? String(reinterpret_cast<const char*>(bytes), 0, size - 1) : String();
}
