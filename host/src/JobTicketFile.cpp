#include "JobTicketFile.h"

#include "CFText.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace pdehost {

namespace {

const std::streamsize kLargestFile = 64 << 20;  // a job ticket holds a few PostScript fragments

}  // namespace

bool ReadJobTicketFile(const std::string& path, std::vector<InjectionEntry>& entries, std::string& error)
{
    entries.clear();
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        std::streamsize size = in.tellg();
        in.seekg(0);
        if (size > kLargestFile) {
            error = path + ": job ticket too large";
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (!in) {
        error = path + ": can't read the job ticket";
        return false;
    }
    CFRef<CFDataRef> data(
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size())));
    CFRef<CFPropertyListRef> plist(
        CFPropertyListCreateWithData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!plist || CFGetTypeID(plist.get()) != CFArrayGetTypeID()) {
        error = path + ": the job ticket is not a property-list array";
        return false;
    }
    auto array = static_cast<CFArrayRef>(plist.get());
    CFIndex count = CFArrayGetCount(array);
    for (CFIndex i = 0; i + 1 < count; i += 2) {
        CFTypeRef site = CFArrayGetValueAtIndex(array, i);
        CFTypeRef fragment = CFArrayGetValueAtIndex(array, i + 1);
        InjectionEntry entry;
        if (CFGetTypeID(site) != CFNumberGetTypeID() || CFGetTypeID(fragment) != CFDataGetTypeID() ||
            !CFNumberGetValue(static_cast<CFNumberRef>(site), kCFNumberLongLongType, &entry.site)) {
            error = path + ": entry " + std::to_string(i / 2 + 1) + " is not a site and its data";
            return false;
        }
        auto dataRef = static_cast<CFDataRef>(fragment);
        entry.bytes.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(dataRef)), size_t(CFDataGetLength(dataRef)));
        entries.push_back(std::move(entry));
    }
    if (count % 2) {
        error = path + ": the job ticket ends with a site without data";
        return false;
    }
    return true;
}

std::string EscapedText(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out;
}

std::string Base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace pdehost
