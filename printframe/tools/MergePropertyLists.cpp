// pde_merge_plist --depth N OUTPUT INPUT...: merges dictionaries (XML property lists) into one,
// later inputs replacing what earlier ones gave. Depth 1 merges the roots' entries: string tables
// (key -> text) and window descriptions (window name -> description). Depth 2 merges one level
// further: resource files (type -> id -> value), where a later input replaces the resources of
// the same type and id. The build runs it to assemble a panel bundle's resources from several
// folders.
#include <CoreFoundation/CoreFoundation.h>
#include <Platform/CFRef.h>

#include <cstdio>
#include <cstring>

using platform::CFRef;

namespace {

CFRef<CFURLRef> FileURL(const char* path)
{
    CFRef<CFStringRef> text(CFStringCreateWithCString(kCFAllocatorDefault, path, kCFStringEncodingUTF8));
    return CFRef<CFURLRef>(text ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, false)
                                : nullptr);
}

CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks);
}

bool IsDictionary(CFTypeRef value)
{
    return value && CFGetTypeID(value) == CFDictionaryGetTypeID();
}

void SetEntry(const void* key, const void* value, void* target)
{
    CFDictionarySetValue(static_cast<CFMutableDictionaryRef>(target), key, value);
}

// Depth 2: the entries of one resource type go into the merged dictionary of that type.
void MergeType(const void* type, const void* resources, void* context)
{
    auto* merged = static_cast<CFMutableDictionaryRef>(context);
    auto* of = static_cast<CFMutableDictionaryRef>(const_cast<void*>(CFDictionaryGetValue(merged, type)));
    if (!of) {
        CFRef<CFMutableDictionaryRef> fresh(NewDictionary());
        CFDictionarySetValue(merged, type, fresh.get());
        of = fresh.get();
    }
    CFDictionaryApplyFunction(static_cast<CFDictionaryRef>(resources), SetEntry, of);
}

// At depth 2 every value of the root is a dictionary.
bool WellFormed(CFDictionaryRef root, int depth)
{
    bool wellFormed = true;
    if (depth == 2)
        CFDictionaryApplyFunction(
            root, [](const void*, const void* value, void* flag) { *static_cast<bool*>(flag) &= IsDictionary(value); },
            &wellFormed);
    return wellFormed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[1], "--depth") != 0 ||
        (std::strcmp(argv[2], "1") != 0 && std::strcmp(argv[2], "2") != 0)) {
        std::fprintf(stderr, "usage: %s --depth 1|2 OUTPUT INPUT...\n", argv[0]);
        return 2;
    }
    const int depth = argv[2][0] - '0';
    const char* outputPath = argv[3];
    CFRef<CFMutableDictionaryRef> merged(NewDictionary());
    for (int i = 4; i < argc; ++i) {
        CFRef<CFURLRef> url = FileURL(argv[i]);
        CFDataRef bytes = nullptr;
        SInt32 error = 0;
        if (!url || !CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url.get(), &bytes, nullptr, nullptr,
                                                             &error)) {
            std::fprintf(stderr, "%s: can't read %s\n", argv[0], argv[i]);
            return 1;
        }
        CFRef<CFDataRef> data(bytes);
        CFRef<CFPropertyListRef> root(CFPropertyListCreateWithData(kCFAllocatorDefault, data.get(), 0, nullptr, nullptr));
        if (!IsDictionary(root.get()) || !WellFormed(static_cast<CFDictionaryRef>(root.get()), depth)) {
            std::fprintf(stderr, "%s: %s is not a dictionary%s\n", argv[0], argv[i],
                         depth == 2 ? " of dictionaries (type -> id -> value)" : "");
            return 1;
        }
        CFDictionaryApplyFunction(static_cast<CFDictionaryRef>(root.get()), depth == 2 ? MergeType : SetEntry,
                                  merged.get());
    }
    CFRef<CFDataRef> xml(CFPropertyListCreateXMLData(kCFAllocatorDefault, merged.get()));
    CFRef<CFURLRef> output = FileURL(outputPath);
    SInt32 error = 0;
    if (!xml || !output || !CFURLWriteDataAndPropertiesToResource(output.get(), xml.get(), nullptr, &error)) {
        std::fprintf(stderr, "%s: can't write %s\n", argv[0], outputPath);
        return 1;
    }
    return 0;
}
