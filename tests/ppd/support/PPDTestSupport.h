// Helpers shared by the PPD model's suites: building controls' parts, running the size protocol,
// and sending a settings store through its flattened form.
#pragma once

#include "PointerList.h"
#include "Settings.h"

#include <CoreFoundation/CoreFoundation.h>

#include <initializer_list>
#include <memory>
#include <string>

class PPDXControl;

namespace ppdtest {

// A malloc'ed copy of the bytes, as the parser hands code to a control; null for an empty text.
unsigned char* Code(const std::string& bytes);
// A list of new CString flag words, as a "*%QalFlags" line gives them.
PointerList Flags(std::initializer_list<const char*> words);
// A CFString of the text in the given encoding, released at the end of the owner's scope.
struct CFText
{
    explicit CFText(const char* text, CFStringEncoding encoding = kCFStringEncodingASCII);
    ~CFText();
    CFText(const CFText&) = delete;
    CFText& operator=(const CFText&) = delete;
    operator CFStringRef() const { return ref; }
    CFStringRef ref;
};
// The text of a CFString (UTF-8), releasing it; "<null>" for null.
std::string Text(CFStringRef adopted);

// Both calls of the size protocol: the sizing answer must equal the writing answer, and the
// written bytes are answered. A buffer guard past the granted size catches overruns.
std::string Send(PPDXControl& control);

// The store flattened into a handle and read back into a new store, as it travels in a ticket.
std::unique_ptr<Settings> ThroughFlattened(Settings& settings);

} // namespace ppdtest
