// MMField: one keyword/option pair of a range (the keyword with its "*", the option keyword).
#pragma once

#include <string>

struct MMField
{
    std::string key;
    std::string value;
};
