#pragma once
// Property-list bytes in each form a Mac reads, for fixtures: XML (UTF-8 with or
// without a byte-order mark, UTF-16 in either byte order), binary and old-style text.
#include <string>
#include <vector>

#include "fundora/plist/PropertyList.h"

namespace testsupport {

enum class PlistForm { xml, binary, xmlWithBom, xmlUtf16BigEndian, xmlUtf16LittleEndian, xmlUtf16NoMark, openStep,
                       openStepStrings, openStepUtf16 };
std::vector<PlistForm> allPlistForms();
const char* formName(PlistForm form);

// The value written in that form. Old-style text holds strings, arrays and
// dictionaries (other values are written as their text).
std::string plistBytes(const fundora::platform::PlistValue& value, PlistForm form);

// UTF-8 text as UTF-16, with a byte-order mark when asked.
std::string utf16(const std::string& utf8, bool bigEndian, bool withMark);

}  // namespace testsupport
