// Picture files as the toolbox knows them: the natural size read from a PNG (IHDR) or TIFF
// (first image file directory) header, with every offset checked against the bytes present.
#pragma once

#include <MacTypes.h>

#include <string>

namespace toolbox::detail {

struct ImageInfo
{
    std::string name;  // the file's name without its folder
    UInt32 width = 0;
    UInt32 height = 0;
};

// False when the bytes are neither a PNG nor a TIFF with a width and a height.
bool ReadImageHeader(const std::string& bytes, ImageInfo& info);
// False when the file can't be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The path of a file:// URL text (percent escapes decoded); "" for anything else.
std::string PathOfFileURL(const std::string& url);
std::string FileName(const std::string& path);

}  // namespace toolbox::detail
