// CFString: creation, access and conversion to and from bytes; constant strings; changes of
// mutable strings.
#include "StringObject.h"

#include "Encoding.h"

#include <CoreFoundation/CFData.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>

namespace platform::cf {

// Fixes for the object's life whether it is mutable; CreateMutable passes true and Create passes
// false. Mutating calls check this through MutableString.
StringObject::StringObject(std::u16string chars, bool isMutable)
    : CFObject(kTypeID), mChars(std::move(chars)), mMutable(isMutable)
{
}

CFStringRef StringObject::Create(std::u16string chars)
{
    return ToRef<CFStringRef>(new StringObject(std::move(chars), false));
}

CFMutableStringRef StringObject::CreateMutable(std::u16string chars)
{
    return ToRef<CFMutableStringRef>(new StringObject(std::move(chars), true));
}

void StringObject::MutationOfImmutable(const char* call) { Fatal(call, "the string is immutable"); }

// Strings handed out by cStringPtr point into this cache, so they stay valid until the text
// changes or the object is destroyed.
StringObject::~StringObject() { delete mCache.load(std::memory_order_acquire); }

StringObject::CStringCache& StringObject::cache() const
{
    CStringCache* existing = mCache.load(std::memory_order_acquire);
    if (existing) return *existing;
    // Two threads may ask at once: the first cache stored wins and the other is dropped unused.
    auto* made = new CStringCache;
    // If another thread stored its cache first, the failed exchange loads that thread's pointer
    // into existing. That is why the loser deletes its own cache and returns *existing.
    if (mCache.compare_exchange_strong(existing, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return *made;
    delete made;
    return *existing;
}

std::u16string& StringObject::mutableChars()
{
    // Clearing under the cache's lock keeps a concurrent cStringPtr from reading a half-cleared
    // map. Every pointer it handed out before becomes invalid, so callers must call this before
    // each change, not once up front.
    if (CStringCache* existing = mCache.load(std::memory_order_acquire)) {
        std::lock_guard guard(existing->lock);
        existing->strings.clear();
    }
    return mChars;
}

const char* StringObject::cStringPtr(CFStringEncoding encoding) const
{
    CStringCache& c = cache();
    std::lock_guard guard(c.lock);
    // An encoding is encoded once; later asks for it return the same pointer. std::map nodes never
    // move, so adding another encoding does not invalidate earlier pointers.
    auto found = c.strings.find(encoding);
    if (found != c.strings.end()) return found->second.c_str();
    std::string bytes;
    // A text that the encoding cannot fully represent gives nullptr. The failure is not cached, so
    // each later ask encodes again.
    if (!encoding::EncodeAll(encoding, mChars, bytes)) return nullptr;
    return c.strings.emplace(encoding, std::move(bytes)).first->second.c_str();
}

bool StringObject::equal(const CFObject& other) const
{
    // Only called for another string object; compares UTF-16 units exactly, with no folding or
    // normalization.
    return mChars == static_cast<const StringObject&>(other).mChars;
}

CFHashCode StringObject::hash() const
{
    // 64-bit FNV-1a over the 16-bit units. Equal unit sequences give equal hashes, which keeps
    // this consistent with equal().
    CFHashCode value = 14695981039346656037ULL;
    for (char16_t c : mChars) value = (value ^ c) * 1099511628211ULL;
    return value;
}

const std::u16string& TextOf(CFStringRef string)
{
    // Shared empty text returned for NULL or a non-string reference, so callers always get a valid
    // reference.
    static const std::u16string empty;
    const StringObject* object = As<StringObject>(string);
    return object ? object->chars() : empty;
}

StringObject* MutableString(CFMutableStringRef string, const char* call)
{
    return AsMutable<StringObject>(string, call);
}

std::u16string Substring(const std::u16string& text, CFRange range)
{
    auto [start, end] = ClipRange(text.size(), range);
    // The clipped bounds keep substr in range. A range lying wholly past the end gives an empty
    // text.
    return text.substr(start, end - start);
}

namespace {

CFStringRef CreateFromBytes(const UInt8* bytes, size_t length, CFStringEncoding encoding, bool external)
{
    std::u16string chars;
    // Bytes that do not decode in the encoding give NULL, never a partial string.
    if (!encoding::Decode(encoding, bytes, length, external, chars)) return nullptr;
    return StringObject::Create(std::move(chars));
}

// Replaces the units of range (clipped to the text) with replacement.
void ReplaceRange(CFMutableStringRef string, CFRange range, const std::u16string& replacement, const char* call)
{
    StringObject* object = MutableString(string, call);
    if (!object) return;
    // The cache is dropped before clipping and replacing, so no C string from the old text
    // survives the change.
    std::u16string& chars = object->mutableChars();
    auto [start, end] = ClipRange(chars.size(), range);
    chars.replace(start, end - start, replacement);
}

void AppendText(CFMutableStringRef string, const std::u16string& text, const char* call)
{
    // A start of LONG_MAX is clipped to the text's end, so the empty range sits after the last
    // unit and the replace becomes an append.
    ReplaceRange(string, CFRangeMake(LONG_MAX, 0), text, call);
}

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

CFTypeID CFStringGetTypeID(void) { return kStringTypeID; }

CFStringRef __CFStringMakeConstantString(const char* cStr)
{
    static std::mutex lock;
    // The map is never freed, so it stays usable by code that runs during static destruction.
    static auto* constants = new std::unordered_map<std::string, CFStringRef>;
    // A NULL argument is treated as the empty C string, so it shares that entry.
    std::string key = cStr ? cStr : "";
    std::lock_guard guard(lock);
    auto found = constants->find(key);
    if (found != constants->end()) return found->second;
    CFStringRef string = StringObject::Create(encoding::FromUtf8(key));
    // Each caller asking for the same bytes gets this same object back from the map, without a
    // fresh reference per call.
    const_cast<CFObject*>(Object(string))->makeImmortal();
    constants->emplace(key, string);
    return string;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding)
{
    // The text is read up to its terminator and decoded as a non-external representation.
    if (!cStr) return nullptr;
    return CreateFromBytes(reinterpret_cast<const UInt8*>(cStr), std::strlen(cStr), encoding, false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation)
{
    // A negative count is refused before it is converted to size_t, where it would become a huge
    // length.
    if (numBytes < 0) return nullptr;
    return CreateFromBytes(bytes, size_t(numBytes), encoding, isExternalRepresentation);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars)
{
    // A zero count with a NULL pointer is allowed and gives an empty string.
    if (numChars < 0 || (numChars > 0 && !chars)) return nullptr;
    return StringObject::Create(std::u16string(chars, chars + numChars));
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString)
{
    const StringObject* object = As<StringObject>(theString);
    if (!object) return nullptr;
    // An immutable string cannot change, so a copy is the same object with one more retain. A
    // mutable one is snapshotted into a new immutable object.
    if (!object->isMutable()) return static_cast<CFStringRef>(CFRetain(theString));
    return StringObject::Create(object->chars());
}

CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef str, CFRange range)
{
    if (!As<StringObject>(str)) return nullptr;
    // The range is clipped first, so an out-of-range request yields the overlapping part rather
    // than failing.
    return StringObject::Create(Substring(TextOf(str), range));
}

// The capacity hint is ignored; the text grows as needed.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) { return StringObject::CreateMutable({}); }

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef theString)
{
    // A NULL or non-string source gives an empty mutable string.
    return StringObject::CreateMutable(TextOf(theString));
}

CFIndex CFStringGetLength(CFStringRef theString) { return CFIndex(TextOf(theString).size()); }

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx)
{
    const std::u16string& chars = TextOf(theString);
    // An index outside the text answers 0 instead of failing.
    return idx >= 0 && size_t(idx) < chars.size() ? chars[size_t(idx)] : 0;
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer)
{
    if (!buffer) return;
    std::u16string part = Substring(TextOf(theString), range);
    // The buffer must hold the clipped range's length in units; nothing is terminated.
    std::copy(part.begin(), part.end(), buffer);
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    if (!As<StringObject>(theString) || !buffer || bufferSize <= 0) return false;
    std::string bytes;
    // Needs room for the terminator: "abc" in ASCII takes 3 bytes and needs a bufferSize of at
    // least 4. On failure the buffer is left untouched.
    if (!encoding::EncodeAll(encoding, TextOf(theString), bytes) || CFIndex(bytes.size()) + 1 > bufferSize)
        return false;
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return true;
}

const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding)
{
    const StringObject* object = As<StringObject>(theString);
    return object ? object->cStringPtr(encoding) : nullptr;
}

Boolean CFStringGetPascalString(CFStringRef theString, StringPtr buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    if (!As<StringObject>(theString) || !buffer || bufferSize <= 0) return false;
    std::string bytes;
    // The length byte limits a Pascal string to 255 bytes; one more byte is needed for that length
    // prefix.
    if (!encoding::EncodeAll(encoding, TextOf(theString), bytes) || bytes.size() > 255 ||
        CFIndex(bytes.size()) + 1 > bufferSize)
        return false;
    buffer[0] = UInt8(bytes.size());
    // Only the bytes after the length byte are written, with no terminator.
    std::memcpy(buffer + 1, bytes.data(), bytes.size());
    return true;
}

CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean isExternalRepresentation, UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen)
{
    // The range is encoded where it lies: a long text is not copied first.
    const std::u16string& text = TextOf(theString);
    auto [start, end] = ClipRange(text.size(), range);
    std::string bytes;
    // With no buffer there is no limit, so the call only measures. A negative maxBufLen is treated
    // as 0.
    size_t limit = buffer ? size_t(std::max<CFIndex>(maxBufLen, 0)) : SIZE_MAX;
    size_t converted =
        encoding::Encode(encoding, text.data() + start, end - start, lossByte, isExternalRepresentation, limit, bytes);
    if (buffer) std::memcpy(buffer, bytes.data(), bytes.size());
    if (usedBufLen) *usedBufLen = CFIndex(bytes.size());
    // The return value counts units converted, while usedBufLen counts bytes produced. Callers
    // compare the return with the range length to detect a stop part-way.
    return CFIndex(converted);
}

CFDataRef CFStringCreateExternalRepresentation(CFAllocatorRef, CFStringRef theString, CFStringEncoding encoding,
                                               UInt8 lossByte)
{
    if (!As<StringObject>(theString)) return nullptr;
    const std::u16string& chars = TextOf(theString);
    std::string bytes;
    // Any unit left unconverted makes the whole call answer NULL rather than a shortened
    // representation.
    if (encoding::Encode(encoding, chars.data(), chars.size(), lossByte, true, SIZE_MAX, bytes) != chars.size())
        return nullptr;
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
}

CFStringRef CFStringCreateFromExternalRepresentation(CFAllocatorRef, CFDataRef data, CFStringEncoding encoding)
{
    if (!data) return nullptr;
    // Decoded with external set, unlike the C-string creators.
    return CreateFromBytes(CFDataGetBytePtr(data), size_t(CFDataGetLength(data)), encoding, true);
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
{
    size_t perUnit = encoding::MaxBytesPerUnit(encoding);
    // The overflow check divides instead of multiplying. With 4 bytes per unit, a length of
    // LONG_MAX/4 + 1 is refused. An encoding with a per-unit size of 0 is refused too.
    if (perUnit == 0 || length < 0 || length > LONG_MAX / CFIndex(perUnit)) return kCFNotFound;
    return length * CFIndex(perUnit);
}

CFStringEncoding CFStringGetMostCompatibleMacStringEncoding(CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingWindowsLatin1:
    case kCFStringEncodingASCII:
    case kCFStringEncodingNextStepLatin:
    case kCFStringEncodingNonLossyASCII: return kCFStringEncodingMacRoman;
    case kCFStringEncodingISOLatin2:
    case kCFStringEncodingWindowsLatin2: return kCFStringEncodingMacCentralEurRoman;
    case kCFStringEncodingISOLatin5:
    case kCFStringEncodingWindowsLatin5: return kCFStringEncodingMacTurkish;
    case kCFStringEncodingShiftJIS:
    case kCFStringEncodingDOSJapanese: return kCFStringEncodingMacJapanese;
    default: break;
    }
    // Values below 0x100 are returned unchanged.
    if (encoding < 0x100) return encoding;  // already a Mac encoding
    // Only the low 12 bits are compared, so variants that share Unicode's low bits all map to
    // plain Unicode.
    if ((encoding & 0xFFF) == kCFStringEncodingUnicode) return kCFStringEncodingUnicode;
    return kCFStringEncodingInvalidId;
}

void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString)
{
    // The appended text is copied first, because appendedString may be theString itself. Its
    // characters would otherwise be read while being replaced.
    AppendText(theString, std::u16string(TextOf(appendedString)), "CFStringAppend");
}

void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars)
{
    // A NULL pointer or a count of zero or less is a no-op, not an error.
    if (!chars || numChars <= 0) return;
    AppendText(theString, std::u16string(chars, chars + numChars), "CFStringAppendCharacters");
}

void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding)
{
    std::u16string chars;
    // Text that fails to decode appends nothing and leaves the string unchanged.
    if (cStr && encoding::Decode(encoding, reinterpret_cast<const UInt8*>(cStr), std::strlen(cStr), false, chars))
        AppendText(theString, chars, "CFStringAppendCString");
}

void CFStringInsert(CFMutableStringRef str, CFIndex idx, CFStringRef insertedStr)
{
    // An index past the end is clipped, so the insertion becomes an append.
    ReplaceRange(str, CFRangeMake(idx, 0), std::u16string(TextOf(insertedStr)), "CFStringInsert");
}

void CFStringDelete(CFMutableStringRef theString, CFRange range)
{
    ReplaceRange(theString, range, {}, "CFStringDelete");
}

void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement)
{
    ReplaceRange(theString, range, std::u16string(TextOf(replacement)), "CFStringReplace");
}

void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement)
{
    // The range from 0 with length LONG_MAX clips to the whole text.
    ReplaceRange(theString, CFRangeMake(0, LONG_MAX), std::u16string(TextOf(replacement)), "CFStringReplaceAll");
}
