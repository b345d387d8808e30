#pragma once
// The layout a module archive exports.  A module archive is a shared library (its file name ends
// in ".dll" or ".DLL") that exports one data symbol, `tesselar_module_items`, of type
// `TesselarModuleTable`: a version number and a table of named items, each a type, a name and
// a run of bytes inside the library.  The archive layer serves the items of type "FILE".
//
// A module is built from plain C or C++ with nothing but this header, for example:
//
//   #include "platform/ModuleTable.h"
//   static const unsigned char logo[] = {...};
//   static const TesselarModuleItem items[] = {{"FILE", "logo", logo, sizeof logo}};
//   TESSELAR_MODULE_EXPORT const TesselarModuleTable tesselar_module_items = {
//       TESSELAR_MODULE_VERSION, sizeof items / sizeof items[0], items};
//
// and linked as a shared library (cc -shared -fPIC -o extra.dll extra.c).

#define TESSELAR_MODULE_SYMBOL "tesselar_module_items"
#define TESSELAR_MODULE_VERSION 1u

#ifdef __cplusplus
#define TESSELAR_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define TESSELAR_MODULE_EXPORT __attribute__((visibility("default")))
#endif

typedef struct TesselarModuleItem {
    const char* type;            /* resource type, "FILE" for archive items */
    const char* name;            /* item name, compared byte-exact */
    const unsigned char* data;   /* the item's bytes, alive while the module is loaded */
    unsigned int size;           /* number of bytes */
} TesselarModuleItem;

typedef struct TesselarModuleTable {
    unsigned int version;        /* TESSELAR_MODULE_VERSION */
    unsigned int count;          /* entries in items */
    const TesselarModuleItem* items;
} TesselarModuleTable;

#ifdef __cplusplus
}
#endif
