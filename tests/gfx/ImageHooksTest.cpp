#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/Ref.h"
#include "gfx/Image.h"
#include "gfx/ImageLoaderHooks.h"
#include "resources/DataLoader.h"
#include "resources/LoaderHooks.h"

namespace {

// A section text naming images beside it: the loader makes real, decoded images through the
// registered hooks, including a colour image with a mask and a missing file.
TEST(ImageLoaderHooks, SectionTextImagesAreDecoded) {
    registerImageLoaderHooks();
    std::string dir = GFX_TEST_DATA;
    std::string textPath = testing::TempDir() + "images.txt";
    FILE* f = std::fopen(textPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string text = "<images>\r\nphoto " + dir + "/colour.png\r\nmasked " + dir + "/colour.png|" + dir +
                       "/white.png\r\nmissing " + dir + "/nothing.png\r\n<end>\r\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);

    Ref<DataLoader> loader = adopt(new DataLoader(String(""), nullptr, nullptr));
    ASSERT_TRUE(loader->load(String(textPath.c_str())));
    ImageHooks* hooks = getImageHooks();
    Object* photo = loader->getImage(String("photo"));
    Object* masked = loader->getImage(String("masked"));
    Object* missing = loader->getImage(String("missing"));
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(photo->instanceOf("Image"));
    EXPECT_TRUE(hooks->isLoaded(photo));
    EXPECT_FALSE(hooks->isLoaded(missing));
    Image* m = static_cast<Image*>(masked);
    ASSERT_TRUE(m->isLoaded());
    EXPECT_TRUE(m->hasTransparency());  // a white mask makes every pixel transparent
    EXPECT_EQ(m->pixels()[0] >> 24, 0u);
    EXPECT_FALSE(static_cast<Image*>(photo)->hasTransparency() && (static_cast<Image*>(photo)->pixels()[0] >> 24) == 0);
    std::remove(textPath.c_str());
}

}  // namespace
