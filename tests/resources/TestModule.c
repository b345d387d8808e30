/* A module archive for the tests: two items, one of another type. */
#include "platform/ModuleTable.h"

static const unsigned char logo[] = "module logo";
static const unsigned char other[] = "other";
static const TesselarModuleItem items[] = {
    {"FILE", "logo", logo, sizeof logo - 1},
    {"DATA", "notFile", other, sizeof other - 1},
};
TESSELAR_MODULE_EXPORT const TesselarModuleTable tesselar_module_items = {
    TESSELAR_MODULE_VERSION, sizeof items / sizeof items[0], items};
