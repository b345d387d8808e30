/*
 * Expands the class macros for TVectorBase, naming Object as its base.
 */
#include "core/TVector.h"

DEFINE_CLASS(TVectorBase, Object)
