// libFuzzer target: PPD bytes in. The bytes are parsed as a printer's PPD file, the model is
// walked, saved, flattened, rebuilt from the flattened store and walked again.
#include "FuzzModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QalPPD model(fuzzmodel::ScratchPPD(data, size), kParseAll, nullptr);
    fuzzmodel::Exercise(model);
    const std::vector<uint8_t> flattened = fuzzmodel::Flatten(model);
    if (auto rebuilt = fuzzmodel::Rebuild(flattened.data(), flattened.size(), nullptr, nullptr))
        fuzzmodel::Exercise(*rebuilt);
    return 0;
}
