// Text encoding values and the Script Manager's answers, which follow the process settings of
// the CoreFoundation subset.
#include <CoreFoundation/CFStringEncodingSettings.h>
#include <CoreServices/TextCommon.h>

extern "C" {

TextEncoding CreateTextEncoding(TextEncodingBase base, TextEncodingVariant variant, TextEncodingFormat format)
{
    // Base takes bits 0–15, variant bits 16–25 and format bits 26–31; for example, base 0x100 with
    // format 2 gives 0x08000100.
    return (base & 0xFFFF) | ((variant & 0x3FF) << 16) | ((format & 0x3F) << 26);
}

TextEncodingBase GetTextEncodingBase(TextEncoding encoding)
{
    return encoding & 0xFFFF;
}

TextEncodingFormat GetTextEncodingFormat(TextEncoding encoding)
{
    return encoding >> 26;
}

OSStatus UpgradeScriptInfoToTextEncoding(ScriptCode textScript, LangCode, RegionCode, ConstStr255Param,
                                         TextEncoding* encoding)
{
    // Only the system or current script is accepted; language, region and font name are ignored.
    if (!encoding || (textScript != smSystemScript && textScript != smCurrentScript))
        return paramErr;
    *encoding = CFStringGetSystemEncoding();
    return noErr;
}

TextEncoding GetApplicationTextEncoding(void)
{
    return platform::cf::ApplicationTextEncoding();
}
}
