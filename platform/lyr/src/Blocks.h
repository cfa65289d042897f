// Memory the frameworks hand out: blocks the caller gives back with lyrica_free (registered, so that a
// foreign or repeated free is ignored) and blocks a connection keeps until it is disconnected. Lists
// and records are built in one block each, so one lyrica_free gives back everything.
#pragma once

#include <lyr10/lyr10.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lyrica {

// Where a built answer lives: given to the caller, or kept by the connection.
class BlockOwner
{
public:
    // nullptr when memory is short. keep == nullptr means the caller's block.
    static void* Allocate(size_t size, std::vector<std::unique_ptr<char[]>>* keep);
    static bool Free(void* block);
    static bool IsCallers(const void* block);
    static size_t Outstanding();
};

// A NULL-terminated array of texts and the texts, in one block.
char** BuildTextList(const std::vector<std::string>& texts, std::vector<std::unique_ptr<char[]>>* keep);
char* BuildText(const std::string& text, std::vector<std::unique_ptr<char[]>>* keep);

struct TrayAnswer
{
    int64_t number = 0, capacity = 0, level = 0;
    std::string name, mediaType;
    std::vector<std::string> media;
};
LyricaTrayRecord* BuildTrayRecords(const std::vector<TrayAnswer>& trays);

} // namespace lyrica
