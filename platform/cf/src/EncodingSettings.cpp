// The process's system and application text encodings.
#include <CoreFoundation/CFStringEncodingSettings.h>

#include <atomic>

namespace {
// Both encodings start as MacRoman until a setter runs; being atomics, they can be read from any
// thread while another thread sets them.
std::atomic<CFStringEncoding> gSystemEncoding{kCFStringEncodingMacRoman};
std::atomic<CFStringEncoding> gApplicationEncoding{kCFStringEncodingMacRoman};
}  // namespace

namespace platform::cf {

// The value is stored as given, without being checked against the encodings IsAvailable accepts.
void SetSystemEncoding(CFStringEncoding encoding) { gSystemEncoding = encoding; }
void SetApplicationTextEncoding(CFStringEncoding encoding) { gApplicationEncoding = encoding; }
CFStringEncoding ApplicationTextEncoding() { return gApplicationEncoding; }

}  // namespace platform::cf

// Answers the value SetSystemEncoding stored last, or MacRoman before any call.
CFStringEncoding CFStringGetSystemEncoding(void) { return gSystemEncoding; }
