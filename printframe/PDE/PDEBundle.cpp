/*
 * Keeps one process-wide bundle behind two atomics and reads localized strings from a given bundle
 * or, failing that, from the stored one. The C-text getters convert through ConvertCFString, which
 * tries the string's direct buffer before a full conversion.
 */
#include "PDE/PDEBundle.h"

#include <Carbon/Carbon.h>

#include <cstring>

std::atomic<bool> PDEBundle::mInit{false};
std::atomic<CFBundleRef> PDEBundle::mBundle{nullptr};

void PDEBundle::InitBundle(CFBundleRef bundle)
{
    mBundle = bundle;
    mInit = true; // after the bundle, so a reader that sees the flag sees the bundle
}

CFStringRef PDEBundle::GetLocalizedCFString(CFStringRef key, CFBundleRef bundle)
{
    CFBundleRef from = Choose(bundle);
    // A null from Choose or a null key returns before any CoreFoundation call.
    return from && key ? CFBundleCopyLocalizedString(from, key, nullptr, nullptr) : nullptr;
}

CFStringRef PDEBundle::GetLocalizedCFStringFromFile(CFStringRef key, CFStringRef table, CFBundleRef bundle)
{
    CFBundleRef from = Choose(bundle);
    // Passing the key as the default value makes a missing entry come back as the key itself.
    return from && key ? CFBundleCopyLocalizedString(from, key, key, table) : nullptr;
}

unsigned long PDEBundle::GetLocalizedString(CFStringRef key, char* buffer, unsigned long size, CFBundleRef bundle)
{
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    CFStringRef text = GetLocalizedCFString(key, bundle);
    if (!text) return 0;
    if (!ConvertCFString(text, buffer, size, GetApplicationTextEncoding())) SysBeep(1);
    CFRelease(text);
    return std::strlen(buffer);
}

bool PDEBundle::ConvertCFString(CFStringRef string, char* buffer, unsigned long size, CFStringEncoding encoding)
{
    if (string && buffer) {
        const char* direct = CFStringGetCStringPtr(string, encoding);
        // The strict less-than leaves room for the terminator: a 15-character text needs size 16.
        if (direct && std::strlen(direct) < size) {
            std::memcpy(buffer, direct, std::strlen(direct) + 1);
            return true;
        }
        if (CFStringGetCString(string, buffer, CFIndex(size), encoding)) return true;
    }
    SysBeep(1);
    return false;
}
