// pde_merge_rsrc OUTPUT INPUT...: merges resource files (XML property lists of resource type ->
// id -> value) into one, later inputs replacing the resources of earlier ones with the same type
// and id. The build runs it to make a panel bundle's Resources/<Name>.rsrc.
#include <CoreFoundation/CoreFoundation.h>
#include <Platform/CFRef.h>

#include <cstdio>

using platform::CFRef;

namespace {

// Turns a UTF-8 POSIX path into a file URL that is not marked as a directory. The answer is null
// when the path can't be made into a CFString; the caller reports that as a read or write failure.
CFRef<CFURLRef> FileURL(const char* path)
{
    CFRef<CFStringRef> text(CFStringCreateWithCString(kCFAllocatorDefault, path, kCFStringEncodingUTF8));
    return CFRef<CFURLRef>(text ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, false)
                                : nullptr);
}

// Runs for each (type, resources) entry of an input root and copies that type's id -> value pairs
// into the merged dictionary of the same type, so other ids of the type survive. Example: merged
// {STR: {1: a}} plus input {STR: {1: b, 2: c}} gives {STR: {1: b, 2: c}}.
void MergeType(const void* type, const void* resources, void* context)
{
    auto* merged = static_cast<CFMutableDictionaryRef>(context);
    auto* of = static_cast<CFMutableDictionaryRef>(const_cast<void*>(CFDictionaryGetValue(merged, type)));
    if (!of) {
        CFRef<CFMutableDictionaryRef> fresh(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                       &kCFTypeDictionaryValueCallBacks));
        // The merged dictionary retains fresh here, so `of` stays valid after fresh's own
        // reference is released at the end of the block.
        CFDictionarySetValue(merged, type, fresh.get());
        of = fresh.get();
    }
    // The value is cast without a check; WellFormed must have accepted the root first.
    CFDictionaryApplyFunction(
        static_cast<CFDictionaryRef>(resources),
        [](const void* id, const void* value, void* target) {
            CFDictionarySetValue(static_cast<CFMutableDictionaryRef>(target), id, value);
        },
        of);
}

bool IsDictionary(CFTypeRef value)
{
    return value && CFGetTypeID(value) == CFDictionaryGetTypeID();
}

// Every value of the file's root is a dictionary of resources.
bool WellFormed(CFDictionaryRef root)
{
    // An empty root passes and adds nothing to the output.
    bool wellFormed = true;
    CFDictionaryApplyFunction(
        root, [](const void*, const void* value, void* flag) { *static_cast<bool*>(flag) &= IsDictionary(value); },
        &wellFormed);
    return wellFormed;
}

}  // namespace

int main(int argc, char** argv)
{
    // An output path and at least one input are required.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT INPUT...\n", argv[0]);
        return 2;
    }
    CFRef<CFMutableDictionaryRef> merged(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                    &kCFTypeDictionaryValueCallBacks));
    // Inputs are merged in command-line order, so the last input that gives a type and id decides
    // its value.
    for (int i = 2; i < argc; ++i) {
        CFRef<CFURLRef> url = FileURL(argv[i]);
        CFDataRef bytes = nullptr;
        SInt32 error = 0;
        // The first unreadable input ends the run with status 1, and the output file is not
        // written.
        if (!url || !CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url.get(), &bytes, nullptr, nullptr,
                                                             &error)) {
            std::fprintf(stderr, "%s: can't read %s\n", argv[0], argv[i]);
            return 1;
        }
        // The CFRef takes over the data that the Create call returned.
        CFRef<CFDataRef> data(bytes);
        // Data that can't be parsed gives null, which IsDictionary rejects.
        CFRef<CFPropertyListRef> root(CFPropertyListCreateWithData(kCFAllocatorDefault, data.get(), 0, nullptr, nullptr));
        if (!IsDictionary(root.get()) || !WellFormed(static_cast<CFDictionaryRef>(root.get()))) {
            std::fprintf(stderr, "%s: %s is not a resource file (type -> id -> value)\n", argv[0], argv[i]);
            return 1;
        }
        CFDictionaryApplyFunction(static_cast<CFDictionaryRef>(root.get()), MergeType, merged.get());
    }
    // The output is always XML, whatever format the inputs had.
    CFRef<CFDataRef> xml(CFPropertyListCreateXMLData(kCFAllocatorDefault, merged.get()));
    CFRef<CFURLRef> output = FileURL(argv[1]);
    SInt32 error = 0;
    if (!xml || !output || !CFURLWriteDataAndPropertiesToResource(output.get(), xml.get(), nullptr, &error)) {
        std::fprintf(stderr, "%s: can't write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
