/*
 * Keeps one keyword with its localized name, default item and settings. Each MenuItemsTriplet owns
 * strdup copies of its name and value (released with free) and takes over its localized CFString.
 * The container deletes its settings. A missing localized name is made from the raw text read as
 * Mac Roman.
 */
#include "KeywordContainer.h"

#include "ServerText.h"

#include <cstdlib>
#include <cstring>

MenuItemsTriplet::MenuItemsTriplet(const char* name, CFStringRef localizedName, const char* value)
    : mName(name ? strdup(name) : nullptr), mLocalizedName(localizedName),
      mValue(value ? strdup(value) : nullptr)
{
}

MenuItemsTriplet::~MenuItemsTriplet()
{
    std::free(mName);
    std::free(mValue);
    if (mLocalizedName) CFRelease(mLocalizedName);
}

KeywordContainer::KeywordContainer(const char* keyword)
    : mKeyword(keyword ? keyword : ""), mLocalizedName(nullptr)
{
}

KeywordContainer::~KeywordContainer()
{
    for (MenuItemsTriplet* setting : mSettings)
        delete setting;
    if (mLocalizedName) CFRelease(mLocalizedName);
}

void KeywordContainer::SetLocalizedName(CFStringRef name)
{
    if (mLocalizedName) CFRelease(mLocalizedName);
    // The old name is released first, and a null name is replaced by one made from the keyword.
    mLocalizedName = name ? name : servertext::NewString(mKeyword.c_str(), kCFStringEncodingMacRoman);
}

void KeywordContainer::SetDefaultItem(const char* item)
{
    mDefaultItem = item ? item : "";
}

void KeywordContainer::AddSettingString(const char* name, CFStringRef localizedName, const char* value)
{
    if (!localizedName) localizedName = servertext::NewString(name, kCFStringEncodingMacRoman);
    // The container owns the new triplet and deletes it in its destructor.
    mSettings.push_back(new MenuItemsTriplet(name, localizedName, value));
}
