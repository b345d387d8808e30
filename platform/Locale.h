#pragma once
// The user's number formatting: decimal and thousands separators as single Windows-1252 bytes.

namespace platform {

// Read from the environment's LC_NUMERIC locale once; ',' and '.' when the locale gives none.
char thousandsSeparator();
char decimalSeparator();

// Replaces the separators for the rest of the process (tests use it to try other locales).
void setNumberSeparators(char decimal, char thousands);

}  // namespace platform
