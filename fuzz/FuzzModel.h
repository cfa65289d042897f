// What the PPD model's fuzz targets share: a scratch PPD file for bytes, a model's flattened saved
// form, a model rebuilt from flattened bytes, and a walk that uses every part of a model.
#pragma once

#include "PPDX/QalPPD.h"
#include "Settings.h"

#include <CoreFoundation/CoreFoundation.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fuzzmodel {

// Writes the bytes into this process's scratch PPD file, made exclusively in TMPDIR (else /tmp)
// and removed at exit; its URL is borrowed.
CFURLRef ScratchPPD(const uint8_t* data, size_t size);

// The model saved into a new store and flattened; empty when the save fails.
std::vector<uint8_t> Flatten(QalPPD& model);

// A store unflattened from the bytes; null when they are no store.
std::unique_ptr<Settings> Unflatten(const uint8_t* data, size_t size);

// A model rebuilt from flattened store bytes with the given file URL; null when the bytes are no
// store. With acceptedNames the printer-name check runs on the URL's file.
std::unique_ptr<QalPPD> Rebuild(const uint8_t* data, size_t size, CFURLRef url, CFArrayRef acceptedNames);

// Walks pages, groups, controls (their PostScript, values, items and constraints), shortcuts and
// errors, through the members and the C-style query functions.
void Exercise(QalPPD& model);

} // namespace fuzzmodel
