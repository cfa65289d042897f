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

const size_t kMaxResourceFileSize = 16 * 1024 * 1024;
const ResFileRefNum kFirstRefNum = 16384;

struct Resource
{
    bool isList = false;
    std::vector<std::string> strings;  // 'STR#'
    std::string bytes;                 // anything else ('PICT': the picture's full path)
    Handle handle = nullptr;           // made on the first GetResource
};

struct ResourceFile
{
    ResFileRefNum refNum;
    std::map<ResType, std::map<ResID, Resource>> resources;

    ~ResourceFile()
    {
        for (auto& [type, byId] : resources)
            for (auto& [id, resource] : byId)
                DisposeHandle(resource.handle);
    }
};

thread_local OSErr sResError = noErr;

std::mutex sMutex;
std::vector<std::unique_ptr<ResourceFile>> sChain;  // opening order
ResFileRefNum sCurrent = kResFileNone;

size_t IndexOf(ResFileRefNum refNum)
{
    for (size_t i = 0; i < sChain.size(); ++i)
        if (sChain[i]->refNum == refNum)
            return i;
    return SIZE_MAX;
}

// The resource in the current file or a file opened before it.
Resource* Find(ResType type, ResID id)
{
    const size_t current = IndexOf(sCurrent);
    if (current == SIZE_MAX)
        return nullptr;
    for (size_t i = current + 1; i-- > 0;) {
        auto& resources = sChain[i]->resources;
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
    if (std::strlen(key) != 4)
        return false;
    type = ResType(UInt8(key[0])) << 24 | ResType(UInt8(key[1])) << 16 | ResType(UInt8(key[2])) << 8 | UInt8(key[3]);
    return true;
}

bool ParseId(const char* key, ResID& id)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(key, &end, 10);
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
        return type != 'PICT';
    }
    default: return false;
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
    if (plist_get_node_type(root) != PLIST_DICT)
        return mapReadErr;
    plist_dict_iter types = nullptr;
    plist_dict_new_iter(root, &types);
    std::unique_ptr<void, void (*)(void*)> typesOwner(types, std::free);
    for (;;) {
        char* typeKey = nullptr;
        plist_t byId = nullptr;
        plist_dict_next_item(root, types, &typeKey, &byId);
        if (!byId)
            break;
        std::unique_ptr<char, void (*)(void*)> typeKeyOwner(typeKey, std::free);
        ResType type;
        if (!ParseType(typeKey, type) || plist_get_node_type(byId) != PLIST_DICT)
            return mapReadErr;
        plist_dict_iter ids = nullptr;
        plist_dict_new_iter(byId, &ids);
        std::unique_ptr<void, void (*)(void*)> idsOwner(ids, std::free);
        for (;;) {
            char* idKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(byId, ids, &idKey, &value);
            if (!value)
                break;
            std::unique_ptr<char, void (*)(void*)> idKeyOwner(idKey, std::free);
            ResID id;
            if (!ParseId(idKey, id) || !ParseValue(type, value, folder, file.resources[type][id]))
                return mapReadErr;
        }
    }
    return noErr;
}

ResFileRefNum OpenAtPath(const char* path)
{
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
    const std::string folder = slash == std::string::npos ? "." : full.substr(0, slash);

    auto file = std::make_unique<ResourceFile>();
    if (OSErr err = Parse(xml, folder, *file)) {
        sResError = err;
        return -1;
    }
    std::lock_guard<std::mutex> lock(sMutex);
    ResFileRefNum refNum = kFirstRefNum;
    while (IndexOf(refNum) != SIZE_MAX)
        ++refNum;
    file->refNum = refNum;
    sChain.push_back(std::move(file));
    sCurrent = refNum;
    sResError = noErr;
    return refNum;
}

struct RegisterWithBundles
{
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
    std::lock_guard<std::mutex> lock(sMutex);
    const size_t index = IndexOf(refNum);
    if (index == SIZE_MAX) {
        sResError = resFNotFound;
        return;
    }
    if (sCurrent == refNum)
        sCurrent = index > 0 ? sChain[index - 1]->refNum : ResFileRefNum(kResFileNone);
    sChain.erase(sChain.begin() + index);
    sResError = noErr;
}

ResFileRefNum CurResFile(void)
{
    std::lock_guard<std::mutex> lock(sMutex);
    sResError = noErr;
    return sCurrent;
}

void UseResFile(ResFileRefNum refNum)
{
    std::lock_guard<std::mutex> lock(sMutex);
    if (refNum != kResFileNone && IndexOf(refNum) == SIZE_MAX) {
        sResError = resFNotFound;
        return;
    }
    sCurrent = refNum;
    sResError = noErr;
}

void GetIndString(Str255 theString, SInt16 strListID, SInt16 index)
{
    if (!theString)
        return;
    theString[0] = 0;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(sMutex);
        Resource* list = Find('STR#', strListID);
        if (!list || !list->isList || index < 1 || size_t(index) > list->strings.size()) {
            sResError = resNotFound;
            return;
        }
        text = list->strings[size_t(index) - 1];
    }
    const std::u16string characters = platform::cf::encoding::FromUtf8(text);
    std::string bytes;
    platform::cf::encoding::Encode(GetApplicationTextEncoding(), characters.data(), characters.size(), '?', false,
                                   255, bytes);
    theString[0] = UInt8(bytes.size());
    std::memcpy(theString + 1, bytes.data(), bytes.size());
    sResError = noErr;
}

Handle GetResource(ResType type, ResID id)
{
    std::lock_guard<std::mutex> lock(sMutex);
    Resource* resource = Find(type, id);
    if (!resource || resource->isList) {
        sResError = resNotFound;
        return nullptr;
    }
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
    std::lock_guard<std::mutex> lock(sMutex);
    for (auto& file : sChain)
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
