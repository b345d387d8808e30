/*
 * Returns one shared BoardLayout, built on first use with its defaults.
 */
#include "levelmaker/Layout.h"

namespace levelmaker {

const BoardLayout& boardLayout() {
    static const BoardLayout layout;
    return layout;
}

}  // namespace levelmaker
