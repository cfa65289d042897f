// KeywordContainer and MenuItemsTriplet: one colour keyword the print server reports, with its
// localized name, its default option and its options (name, localized name, value).
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

class MenuItemsTriplet
{
public:
    // Copies both texts (either may be null) and takes over the localized name.
    MenuItemsTriplet(const char* name, CFStringRef localizedName, const char* value);
    virtual ~MenuItemsTriplet();
    MenuItemsTriplet(const MenuItemsTriplet&) = delete;
    MenuItemsTriplet& operator=(const MenuItemsTriplet&) = delete;

    const char* GetName() const { return mName; }
    CFStringRef GetLocalizedName() const { return mLocalizedName; }
    const char* GetValue() const { return mValue; }

private:
    char* mName;
    CFStringRef mLocalizedName;
    char* mValue;
};

class KeywordContainer
{
public:
    typedef std::vector<MenuItemsTriplet*>::const_iterator SettingIterator;

    // Copies the keyword whole (the frameworks hand out texts of at most 4096 bytes; null reads as
    // empty); no localized name, no default, no options.
    explicit KeywordContainer(const char* keyword);
    virtual ~KeywordContainer();
    KeywordContainer(const KeywordContainer&) = delete;
    KeywordContainer& operator=(const KeywordContainer&) = delete;

    // Takes over the name; null gives a CFString of the keyword (Mac Roman).
    void SetLocalizedName(CFStringRef name);
    // Copies the text whole (null reads as empty).
    void SetDefaultItem(const char* item);
    // Appends an option; a null localized name gives a CFString of the name (Mac Roman).
    void AddSettingString(const char* name, CFStringRef localizedName, const char* value);

    const char* GetKeyword() const { return mKeyword.c_str(); }
    const char* GetDefaultItem() const { return mDefaultItem.c_str(); }
    CFStringRef GetLocalizedName() const { return mLocalizedName; }
    int GetSettingsCount() const { return int(mSettings.size()); }
    SettingIterator FirstSetting() const { return mSettings.begin(); }
    SettingIterator EndSetting() const { return mSettings.end(); }

private:
    std::string mKeyword;
    CFStringRef mLocalizedName;
    std::string mDefaultItem;
    std::vector<MenuItemsTriplet*> mSettings;
};
