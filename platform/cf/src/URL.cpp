// CFURL: URL texts (escaped UTF-8) with an optional base, file URLs from POSIX paths, and
// whole-file reading and writing of what a file URL names.
#include "CFObject.h"
#include "Data.h"
#include "Encoding.h"
#include "StringObject.h"

#include <CoreFoundation/CFURL.h>
#include <Platform/WholeFile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::cf {

namespace {

// Holds a URL as its escaped UTF-8 text plus an optional base, and builds a CFString of that text
// once, at construction, so CFURLGetString can hand it out without allocating. The text is kept
// exactly as given: resolution against the base happens only when AbsoluteText is asked for it.
// The hash uses the text alone, which stays consistent with equal, since equal URLs always share
// their text.
class URLObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kURLTypeID;

    URLObject(std::string text, CFURLRef base)
        : CFObject(kTypeID), mText(std::move(text)), mBase(base),
          mString(StringObject::Create(encoding::FromUtf8(mText)))
    {
        // The base is retained for the life of this URL and released in the destructor, so callers
        // may release their own reference to the base once the URL exists.
        if (mBase) CFRetain(mBase);
    }
    ~URLObject() override
    {
        if (mBase) CFRelease(mBase);
        // mString was created by the constructor and is owned here, so it is released
        // unconditionally.
        CFRelease(mString);
    }

    const std::string& text() const { return mText; }
    CFURLRef base() const { return mBase; }
    CFStringRef string() const { return mString; }

    bool equal(const CFObject& other) const override
    {
        const auto& url = static_cast<const URLObject&>(other);
        return mText == url.mText && CFEqual(mBase, url.mBase);
    }
    CFHashCode hash() const override { return std::hash<std::string>()(mText); }
    std::u16string description() const override
    {
        std::u16string text = encoding::FromUtf8(mText);
        if (const URLObject* base = As<URLObject>(mBase)) text += u" -- " + base->description();
        return text;
    }

private:
    const std::string mText;
    const CFURLRef mBase;
    const CFStringRef mString;
};

const URLObject* URL(CFURLRef url) { return As<URLObject>(url); }

CFURLRef Make(std::string text, CFURLRef base) { return ToRef<CFURLRef>(new URLObject(std::move(text), base)); }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The scheme of a URL text ("" when it has none).
std::string SchemeOf(const std::string& text)
{
    if (text.empty() || !IsAlpha(text[0])) return "";
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == ':') return text.substr(0, i);
        if (!IsAlnum(c) && c != '+' && c != '-' && c != '.') return "";
    }
    return "";
}

struct Parts
{
    std::string prefix;  // scheme and authority ("file://"), "" for a relative URL
    std::string path;    // escaped
    std::string suffix;  // query and fragment
};

Parts Split(const std::string& text)
{
    Parts parts;
    std::string scheme = SchemeOf(text);
    size_t start = scheme.empty() ? 0 : scheme.size() + 1;
    if (text.compare(start, 2, "//") == 0) {
        size_t slash = text.find_first_of("/?#", start + 2);
        start = slash == std::string::npos ? text.size() : slash;
    }
    size_t end = text.find_first_of("?#", start);
    if (end == std::string::npos) end = text.size();
    parts.prefix = text.substr(0, start);
    parts.path = text.substr(start, end - start);
    parts.suffix = text.substr(end);
    return parts;
}

std::string Escape(const std::string& bytes)
{
    // Letters, digits and these characters pass through; every other byte becomes %XX in
    // upper-case hex. That includes '%', '?', '#' and space, so an escaped path never splits early
    // in Split. For example, "a b" becomes "a%20b" and UTF-8 "é" becomes "%C3%A9".
    static const char* kKeep = "-._~!$&'()*+,;=:@/";
    std::string out;
    for (unsigned char c : bytes) {
        // The c check is needed because strchr also finds the terminating NUL: without it, a zero
        // byte would be kept raw instead of becoming %00.
        if (IsAlnum(char(c)) || (c && std::strchr(kKeep, c))) {
            out.push_back(char(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only '%' followed by two hex digits is decoded; a stray '%' is copied as it is. Decoded
        // bytes can be anything, so "%2F" yields '/'.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool IsFileLike(const URLObject& url)
{
    std::string scheme = SchemeOf(url.text());
    // Only the URL's own text is checked, so a relative text counts as file-like whatever its
    // base's scheme is.
    return scheme.empty() || scheme == "file";
}

// Removes "." and ".." segments of an absolute path.
std::string Normalize(const std::string& path)
{
    // Expects an absolute path: the first character is skipped without being checked. Empty
    // segments from "//" are dropped, except a trailing one, which keeps the final '/'. ".." at
    // the root is ignored. Traces: "/a/b/../c" gives "/a/c"; "/../x" gives "/x"; "/a/.." leaves no
    // segments, so the result is "/"; "/a/b/.." builds "/a" and then gains '/' because the input
    // named a directory.
    std::vector<std::string> segments;
    size_t i = 1;
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string segment = path.substr(i, slash - i);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (segment != "." && !(segment.empty() && slash < path.size())) {
            segments.push_back(segment);
        }
        i = slash + 1;
    }
    std::string out;
    for (const std::string& segment : segments) out += "/" + segment;
    bool directory = path.ends_with("/") || path.ends_with("/.") || path.ends_with("/..");
    if (out.empty() || (directory && !out.ends_with("/"))) out += "/";
    return out;
}

// The text of the URL resolved against its base.
std::string AbsoluteText(const URLObject& url)
{
    const URLObject* base = URL(url.base());
    // A text with its own scheme is already absolute, and its base is ignored.
    if (!base || !SchemeOf(url.text()).empty()) return url.text();
    // The base is resolved first, so a base that is itself relative works through the whole chain.
    Parts baseParts = Split(AbsoluteText(*base));
    Parts parts = Split(url.text());
    std::string path = parts.path;
    if (!path.starts_with("/")) {
        std::string directory = baseParts.path.substr(0, baseParts.path.rfind('/') + 1);
        path = (directory.empty() ? "/" : directory) + path;
    }
    return baseParts.prefix + Normalize(path) + parts.suffix;
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    // The buffer doubles on ERANGE from 4096 bytes. The last attempt is at 2 MiB, because the size
    // check fails only after that. Any other error, or ERANGE at 2 MiB, falls back to "/".
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

CFURLRef MakeFileURL(std::string path, bool isDirectory)
{
    if (path.empty()) return nullptr;
    if (isDirectory && !path.ends_with("/")) path += "/";
    if (path.starts_with("/")) return Make("file://" + Escape(path), nullptr);
    CFURLRef base = MakeFileURL(CurrentDirectory(), true);
    CFURLRef url = Make(Escape(path), base);
    CFRelease(base);
    return url;
}

// The unescaped file-system path of a file URL, resolved when asked; false for other schemes.
bool FilePath(CFURLRef anURL, bool resolve, std::string& path)
{
    const URLObject* url = URL(anURL);
    if (!url || !IsFileLike(*url)) return false;
    // Without resolve, a relative URL yields its own relative path, not the one joined to its
    // base.
    path = Unescape(Split(resolve ? AbsoluteText(*url) : url->text()).path);
    if (path.size() > 1 && path.ends_with("/")) path.pop_back();
    return !path.empty();
}

SInt32 ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kCFURLResourceNotFoundError;
    case EACCES:
    case EPERM:
    // A read-only file system is reported as an access violation, like a permission error.
    case EROFS: return kCFURLResourceAccessViolationError;
    default: return kCFURLUnknownError;
    }
}

bool Fail(SInt32* errorCode, SInt32 code)
{
    // This always returns false, so callers can write `return Fail(...)` in one step.
    if (errorCode) *errorCode = code;
    return false;
}

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

CFTypeID CFURLGetTypeID(void) { return kURLTypeID; }

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory)
{
    // Only POSIX-style paths are handled; any other style, or a filePath that is not a string,
    // gives NULL.
    if (pathStyle != kCFURLPOSIXPathStyle || !As<StringObject>(filePath)) return nullptr;
    return MakeFileURL(encoding::ToUtf8(TextOf(filePath)), isDirectory);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory)
{
    if (!buffer || bufLen <= 0) return nullptr;
    // The buffer is taken as exactly bufLen bytes and need not end with NUL. An embedded NUL byte
    // would be escaped as %00.
    return MakeFileURL(std::string(reinterpret_cast<const char*>(buffer), size_t(bufLen)), isDirectory);
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL)
{
    if (!As<StringObject>(URLString)) return nullptr;
    std::string text = encoding::ToUtf8(TextOf(URLString));
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = UInt8(text[i]);
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) return nullptr;
        if (c == '%' && (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0))
            return nullptr;
    }
    // The base is kept only for texts without a scheme; an absolute text drops it.
    return Make(text, SchemeOf(text).empty() ? baseURL : nullptr);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory)
{
    const URLObject* object = URL(url);
    if (!object || !As<StringObject>(pathComponent)) return nullptr;
    // The URL's own text is extended, not its resolved form, and the same base is kept, so a
    // relative URL stays relative.
    Parts parts = Split(object->text());
    if (!parts.path.ends_with("/")) parts.path += "/";
    parts.path += Escape(encoding::ToUtf8(TextOf(pathComponent)));
    if (isDirectory && !parts.path.ends_with("/")) parts.path += "/";
    return Make(parts.prefix + parts.path + parts.suffix, object->base());
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL)
{
    const URLObject* url = URL(relativeURL);
    if (!url) return nullptr;
    // Without a base, the URL is already absolute, so the same object is returned with one more
    // retain; either way the caller owns one reference.
    if (!url->base()) return static_cast<CFURLRef>(CFRetain(relativeURL));
    return Make(AbsoluteText(*url), nullptr);
}

CFStringRef CFURLGetString(CFURLRef anURL)
{
    const URLObject* url = URL(anURL);
    // No retain is taken: the string belongs to the URL and lives as long as it does.
    return url ? url->string() : nullptr;
}

CFStringRef CFURLCopyScheme(CFURLRef anURL)
{
    const URLObject* url = URL(anURL);
    if (!url) return nullptr;
    std::string scheme = SchemeOf(url->text());
    // A relative text takes its scheme from the base chain, recursively; NULL means no level has
    // one.
    if (scheme.empty() && url->base()) return CFURLCopyScheme(url->base());
    return scheme.empty() ? nullptr : StringObject::Create(encoding::FromUtf8(scheme));
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle)
{
    std::string path;
    // The path is not resolved, so a URL from a relative path yields that relative path again.
    if (pathStyle != kCFURLPOSIXPathStyle || !FilePath(anURL, false, path)) return nullptr;
    return StringObject::Create(encoding::FromUtf8(path));
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer, CFIndex maxBufLen)
{
    std::string path;
    // There must be room for the terminating NUL: "/tmp/a" needs maxBufLen of at least 7. On
    // failure the buffer is left untouched.
    if (!buffer || !FilePath(url, resolveAgainstBase, path) || CFIndex(path.size()) + 1 > maxBufLen) return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef, CFURLRef url, CFDataRef* resourceData,
                                                 CFDictionaryRef* properties, CFArrayRef, SInt32* errorCode)
{
    // The outputs are cleared first, so every failure leaves them NULL and errorCode at 0 until
    // Fail sets it. No properties are ever produced.
    if (properties) *properties = nullptr;
    if (resourceData) *resourceData = nullptr;
    if (errorCode) *errorCode = 0;
    if (!URL(url)) return Fail(errorCode, kCFURLImproperArgumentsError);
    std::string path;
    if (!FilePath(url, true, path)) return Fail(errorCode, kCFURLUnknownSchemeError);
    // When no data is asked for, this succeeds without touching the file at all, so a missing file
    // is not detected here.
    if (!resourceData) return true;
    std::string bytes;
    switch (ReadWholeFile(path.c_str(), bytes)) {
    case WholeFileError::None: break;
    case WholeFileError::Missing: return Fail(errorCode, kCFURLResourceNotFoundError);
    case WholeFileError::NoAccess: return Fail(errorCode, kCFURLResourceAccessViolationError);
    // Any other ReadWholeFile result, such as a folder, a non-regular file or a file that is too
    // large, is reported as an unknown error.
    default: return Fail(errorCode, kCFURLUnknownError);
    }
    *resourceData = CreateDataTaking(std::move(bytes));
    return true;
}

Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef dataToWrite, CFDictionaryRef, SInt32* errorCode)
{
    if (errorCode) *errorCode = 0;
    if (!URL(url) || !dataToWrite) return Fail(errorCode, kCFURLImproperArgumentsError);
    std::string path;
    if (!FilePath(url, true, path)) return Fail(errorCode, kCFURLUnknownSchemeError);
    // The file is truncated as soon as it opens, so a failure during writing leaves it empty or
    // partly written. New files get mode 0666, reduced by the process umask.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(errorCode, ErrorFromErrno(errno));
    const UInt8* bytes = CFDataGetBytePtr(dataToWrite);
    size_t left = size_t(CFDataGetLength(dataToWrite));
    // write may store fewer bytes than asked, so the loop advances by what was written. EINTR
    // retries the same call.
    while (left > 0) {
        ssize_t n = write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int error = errno;
            close(fd);
            return Fail(errorCode, ErrorFromErrno(error));
        }
        bytes += n;
        left -= size_t(n);
    }
    // An error reported by close still fails the call, even though every byte was written.
    if (close(fd) != 0) return Fail(errorCode, ErrorFromErrno(errno));
    return true;
}
