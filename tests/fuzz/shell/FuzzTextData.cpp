// The canvas's plain-text data format from arbitrary bytes: four counted lists.  Damage must end
// in the error message (the lists as far as they were read), never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/Arrays.h"
#include "core/InputStream.h"
#include "core/Ref.h"
#include "platform/MessageBox.h"
#include "shell/GameCanvas.h"
#include "resources/ArchiveFormat.h"  // kMaxItemSize

namespace {

const uint8_t* fuzzData = nullptr;
int fuzzSize = 0;

// Serves archive item "fuzz" from the current input.
Object* findFuzzItem(const String& name, const uint8_t** data, int* size) {
    if (!name.equalsText("fuzz")) return nullptr;
    ByteArray* copy = new ByteArray(fuzzSize);
    if (fuzzSize > 0) std::memcpy(copy->data, fuzzData, size_t(fuzzSize));
    *data = copy->data;
    *size = fuzzSize;
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        setArchiveItemFinder(&findFuzzItem);
        platform::setMessageBoxPresenter([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)once;
    fuzzData = data;
    if (size > archive::kMaxItemSize) return 0;  // the text data is an archive item
    fuzzSize = int(size);
    Ref<GameCanvas> canvas = adopt(new GameCanvas());
    canvas->init(String(""), nullptr, String("+fuzz"), -1);
    canvas->loadTextData(String(""));
    // Every entry read is a real string.
    for (int i = 0; i < canvas->getStrings().size(); ++i)
        if (!canvas->getStrings().at(i)) std::abort();
    return 0;
}
