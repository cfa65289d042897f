// Resource files are XML property lists read whole at opening. The open files form a chain in
// opening order; look-ups start at the current file and go to the ones opened before it.
#include <CoreServices/MacMemory.h>
#include <CoreServices/Resources.h>
#include <CoreServices/TextCommon.h>
#include <Platform/BundleRegistry.h>

#include "../../cf/src/Encoding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <plist/plist.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Files larger than this are refused with mapReadErr after they are read.
const size_t kMaxResourceFileSize = 16 * 1024 * 1024;
const ResFileRefNum kFirstRefNum = 16384;

// A 'STR#' array fills strings and sets isList. Every other value goes into bytes, and only those
// can be returned as handles.
struct Resource
{
    bool isList = false;
    std::vector<std::string> strings;  // 'STR#'
    std::string bytes;                 // anything else ('PICT': the picture's full path)
    // Owned by the resource: it is freed by ReleaseResource or by the file's destructor.
    Handle handle = nullptr;           // made on the first GetResource
};

struct ResourceFile
{
    ResFileRefNum refNum;
    std::map<ResType, std::map<ResID, Resource>> resources;

    // Disposes every handle that was loaded; DisposeHandle ignores the null ones.
    ~ResourceFile()
    {
        for (auto& [type, byId] : resources)
            for (auto& [id, resource] : byId)
                DisposeHandle(resource.handle);
    }
};

thread_local OSErr sResError = noErr;

// Process-wide and never destroyed, so that files closed late at exit still find it.
struct State
{
    std::mutex mutex;
    // Owns the files; erasing one runs its destructor and frees its handles.
    std::vector<std::unique_ptr<ResourceFile>> chain;  // opening order
    ResFileRefNum current = kResFileNone;
    // Remembering the last answer lets successive UniqueID calls return different IDs even when
    // the caller never adds the resource.
    std::map<ResType, ResID> lastUniqueID;  // per type, what UniqueID answered last
};

State& TheState()
{
    static auto* state = new State;
    return *state;
}

// Returns SIZE_MAX when absent. The caller must hold the state's lock, because the chain is read
// unguarded.
size_t IndexOf(ResFileRefNum refNum)
{
    const auto& chain = TheState().chain;
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->refNum == refNum)
            return i;
    return SIZE_MAX;
}

// The resource in the current file or a file opened before it (the state's lock is held).
Resource* Find(ResType type, ResID id)
{
    State& state = TheState();
    // With no current file (kResFileNone or a closed number), nothing is found.
    const size_t current = IndexOf(state.current);
    if (current == SIZE_MAX)
        return nullptr;
    // Walks from the current index down to 0; for current = 2 it visits 2, 1, 0. Files opened
    // after the current one are never searched.
    for (size_t i = current + 1; i-- > 0;) {
        auto& resources = state.chain[i]->resources;
        auto byType = resources.find(type);
        if (byType == resources.end())
            continue;
        auto byId = byType->second.find(id);
        if (byId != byType->second.end())
            return &byId->second;
    }
    return nullptr;
}

bool ParseType(const char* key, ResType& type)
{
    // A type key must be exactly four bytes, such as "STR#" or "PICT".
    if (std::strlen(key) != 4)
        return false;
    // The first character goes in the top byte, so the key reads as the four-character code.
    type = ResType(UInt8(key[0])) << 24 | ResType(UInt8(key[1])) << 16 | ResType(UInt8(key[2])) << 8 | UInt8(key[3]);
    return true;
}

bool ParseId(const char* key, ResID& id)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(key, &end, 10);
    // Rejects empty keys, trailing characters ("12a") and values outside -32768..32767; "-1" is
    // accepted.
    if (errno || end == key || *end || value < -32768 || value > 32767)
        return false;
    id = ResID(value);
    return true;
}

bool ParseValue(ResType type, plist_t node, const std::string& folder, Resource& resource)
{
    uint64_t length = 0;
    switch (plist_get_node_type(node)) {
    case PLIST_ARRAY:
        resource.isList = true;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            plist_t item = plist_array_get_item(node, i);
            // A single non-string item makes the whole file fail to parse.
            if (plist_get_node_type(item) != PLIST_STRING)
                return false;
            const char* text = plist_get_string_ptr(item, &length);
            resource.strings.emplace_back(text, length);
        }
        return true;
    case PLIST_STRING: {
        const char* text = plist_get_string_ptr(node, &length);
        resource.bytes.assign(text, length);
        if (type == 'PICT')
            resource.bytes = folder + "/" + resource.bytes + '\0';
        return true;
    }
    case PLIST_DATA: {
        const char* data = plist_get_data_ptr(node, &length);
        resource.bytes.assign(data, length);
        // A 'PICT' given as raw data is rejected, because it must name a file.
        return type != 'PICT';
    }
    default: return false;
    }
}

// Calls visit(key, value) for each entry of a dictionary until it answers false; false when the
// node is no dictionary or a visit answered false.
template <class Visit>
bool EachEntry(plist_t dictionary, Visit visit)
{
    if (plist_get_node_type(dictionary) != PLIST_DICT)
        return false;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dictionary, &iterator);
    // The iterator is released with free on every return path.
    std::unique_ptr<void, void (*)(void*)> iteratorOwner(iterator, std::free);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator, &key, &value);
        // A null value marks the end of the dictionary.
        if (!value)
            return true;
        std::unique_ptr<char, void (*)(void*)> keyOwner(key, std::free);
        if (!visit(key, value))
            return false;
    }
}

// The file's resources; mapReadErr when it is not a resource file of this form.
OSErr Parse(const std::string& xml, const std::string& folder, ResourceFile& file)
{
    plist_t root = nullptr;
    plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
    if (!root)
        return mapReadErr;
    std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    // The root is a dictionary keyed by four-character type, and each value is a dictionary keyed
    // by decimal ID. Any bad key or value fails the whole file, and the partly filled file is then
    // discarded by OpenAtPath.
    const bool parsed = EachEntry(root, [&](const char* typeKey, plist_t byId) {
        ResType type;
        return ParseType(typeKey, type) && EachEntry(byId, [&](const char* idKey, plist_t value) {
                   ResID id;
                   return ParseId(idKey, id) && ParseValue(type, value, folder, file.resources[type][id]);
               });
    });
    return parsed ? OSErr(noErr) : OSErr(mapReadErr);
}

ResFileRefNum OpenAtPath(const char* path)
{
    // Reading and parsing happen before the lock is taken; only the chain update is under it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        sResError = fnfErr;
        return -1;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::string xml = content.str();
    if (xml.size() > kMaxResourceFileSize) {
        sResError = mapReadErr;
        return -1;
    }
    const std::string full = path;
    const size_t slash = full.rfind('/');
    // "/a/b/r.plist" gives "/a/b", and a bare "r.plist" gives ".".
    const std::string folder = slash == std::string::npos ? "." : full.substr(0, slash);

    auto file = std::make_unique<ResourceFile>();
    if (OSErr err = Parse(xml, folder, *file)) {
        sResError = err;
        return -1;
    }
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Picks the lowest unused number from kFirstRefNum up, so numbers of closed files are reused.
    // tmfoErr is reported once INT16_MAX is taken.
    ResFileRefNum refNum = kFirstRefNum;
    while (IndexOf(refNum) != SIZE_MAX) {
        if (refNum == INT16_MAX) {
            sResError = tmfoErr;
            return -1;
        }
        ++refNum;
    }
    file->refNum = refNum;
    state.chain.push_back(std::move(file));
    // A newly opened file becomes current, so its resources shadow those of earlier files.
    state.current = refNum;
    sResError = noErr;
    return refNum;
}

struct RegisterWithBundles
{
    // Construction at static initialization hands the bundle registry this file's open and close
    // functions.
    RegisterWithBundles() { platform::cf::SetBundleResourceFileHooks(OpenAtPath, CloseResFile); }
} sRegisterWithBundles;

}  // namespace

extern "C" {

OSErr ResError(void)
{
    return sResError;
}

ResFileRefNum FSpOpenResFile(const FSSpec* spec, SInt8)
{
    if (!spec) {
        sResError = paramErr;
        return -1;
    }
    return OpenAtPath(spec->path);
}

ResFileRefNum FSOpenResFile(const FSRef* ref, SInt8)
{
    if (!ref) {
        sResError = paramErr;
        return -1;
    }
    return OpenAtPath(ref->path);
}

void CloseResFile(ResFileRefNum refNum)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const size_t index = IndexOf(refNum);
    if (index == SIZE_MAX) {
        sResError = resFNotFound;
        return;
    }
    if (state.current == refNum)
        state.current = index > 0 ? state.chain[index - 1]->refNum : ResFileRefNum(kResFileNone);
    state.chain.erase(state.chain.begin() + index);
    sResError = noErr;
}

ResFileRefNum CurResFile(void)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    sResError = noErr;
    return state.current;
}

void UseResFile(ResFileRefNum refNum)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // kResFileNone is accepted and leaves no file current, after which look-ups find nothing.
    if (refNum != kResFileNone && IndexOf(refNum) == SIZE_MAX) {
        sResError = resFNotFound;
        return;
    }
    state.current = refNum;
    sResError = noErr;
}

void GetIndString(Str255 theString, SInt16 strListID, SInt16 index)
{
    if (!theString)
        return;
    // The string is emptied first, so every failure leaves a zero-length result.
    theString[0] = 0;
    std::string text;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Resource* list = Find('STR#', strListID);
        // Indexes are 1-based: index 1 is strings[0], and 0 or a value past the end is
        // resNotFound.
        if (!list || !list->isList || index < 1 || size_t(index) > list->strings.size()) {
            sResError = resNotFound;
            return;
        }
        // Copied under the lock so the conversion below runs without holding it.
        text = list->strings[size_t(index) - 1];
    }
    const std::u16string characters = platform::cf::encoding::FromUtf8(text);
    std::string bytes;
    // Converts to the application's text encoding, replacing unmappable characters with '?' and
    // stopping at 255 bytes so the length fits the leading byte.
    platform::cf::encoding::Encode(GetApplicationTextEncoding(), characters.data(), characters.size(), '?', false,
                                   255, bytes);
    theString[0] = UInt8(bytes.size());
    std::memcpy(theString + 1, bytes.data(), bytes.size());
    sResError = noErr;
}

ResID UniqueID(ResType theType)
{
    constexpr ResID kFirst = 128;
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto used = [&](ResID id) {
        // Checks every open file, not only the current chain from the current file down.
        for (const auto& file : state.chain) {
            auto byType = file->resources.find(theType);
            if (byType != file->resources.end() && byType->second.count(id))
                return true;
        }
        return false;
    };
    // The first entry for a type starts at 127, so the first answer is 128.
    auto last = state.lastUniqueID.emplace(theType, ResID(kFirst - 1)).first;
    ResID candidate = last->second;
    // After 32767 the next candidate is 128, and the loop tries each of the 32640 IDs in
    // 128..32767 at most once.
    for (int tried = 0; tried <= INT16_MAX - kFirst; ++tried) {
        candidate = candidate == INT16_MAX ? kFirst : ResID(candidate + 1);
        if (!used(candidate)) {
            last->second = candidate;
            sResError = noErr;
            return candidate;
        }
    }
    sResError = resNotFound;
    return 0;
}

Handle GetResource(ResType type, ResID id)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Resource* resource = Find(type, id);
    if (!resource || resource->isList) {
        sResError = resNotFound;
        return nullptr;
    }
    // The handle is made once and then reused: later calls return the same handle, including any
    // changes made through it, until ReleaseResource.
    if (!resource->handle) {
        resource->handle = NewHandle(Size(resource->bytes.size()));
        if (!resource->handle) {
            sResError = memFullErr;
            return nullptr;
        }
        std::memcpy(*resource->handle, resource->bytes.data(), resource->bytes.size());
    }
    sResError = noErr;
    return resource->handle;
}

void ReleaseResource(Handle resourceHandle)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Searches every open file, whether or not it is current.
    for (auto& file : state.chain)
        for (auto& [type, byId] : file->resources)
            for (auto& [id, resource] : byId)
                if (resource.handle && resource.handle == resourceHandle) {
                    DisposeHandle(resource.handle);
                    resource.handle = nullptr;
                    sResError = noErr;
                    return;
                }
    sResError = resNotFound;
}
}
