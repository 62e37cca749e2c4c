// The extraction library's exported interface. The program binds these by name at run time; only
// NUL-terminated byte strings and 32-bit integers cross, and the library keeps nothing between calls.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef _WIN32
#define TAGPICK_EXPORT  // tagpick.def names the exports
#else
#define TAGPICK_EXPORT __attribute__((visibility("default")))
#endif

// Occurrences of "<Item>" in the text, at most 65,536; -1 when there is none.
TAGPICK_EXPORT int32_t XtrGetXmlItemNum(const char* text);

// Writes the text of an element, converted from UTF-8 to code page 932, into the destination, which
// must have room for 16,384 bytes. Occurrence 0 reads the first start tag and the first closing tag of
// the whole text; N reads the N-th occurrence of the start tag and the first closing tag after it.
// Returns 0 or -1; the destination is left untouched where no text was extracted.
TAGPICK_EXPORT int32_t XtrGetXmlData(char* destination, const char* startTag, int32_t occurrence, const char* text);

// Copies the first 100 bytes of "utf8.xml" in the working directory into the destination and
// terminates them (101 bytes in all); the empty text when the file cannot be read. Always 0.
TAGPICK_EXPORT uint8_t XtrGetXmlfileData(char* destination);

// Returns the string it is given.
TAGPICK_EXPORT const char* tagpick(const char* text);

#ifdef __cplusplus
}
#endif
