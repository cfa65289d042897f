#include "PPDObjects/Controls/PPDXRangeOf.h"

#include "PPDObjects/PPDXSettingsItems.h"

#include <cmath>
#include <cstdio>
#include <utility>

using namespace PPDXItem;

namespace {

// The value as an integer for the PostScript: truncated toward zero, held within 32 bits.
int AsInteger(SInt32 value)
{
    return int(value);
}
int AsInteger(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return int(value);
}

// Below the minimum the minimum, then above the maximum the maximum.
template <class T> T Clamped(T value, T minimum, T maximum)
{
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

// Increments of 1 and -1 leave every integer alone (and -1 would overflow the division).
SInt32 Snap(SInt32 value, SInt32 increment)
{
    if (increment == 0 || increment == 1 || increment == -1 || value % increment == 0) return value;
    return increment * (value / increment);
}
float Snap(float value, float increment)
{
    if (increment == 0) return value;
    const float q = value / increment;
    const float t = std::trunc(q);
    return q - t <= 0.01f ? increment * t : value;
}

CFStringRef ValueString(SInt32 value)
{
    return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%d"), int(value));
}
CFStringRef ValueString(float value)
{
    return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%f"), double(value));
}

void FromText(CFStringRef text, SInt32& value)
{
    value = CFStringGetIntValue(text);
}
void FromText(CFStringRef text, float& value)
{
    value = float(CFStringGetDoubleValue(text));
}

bool ReadValue(Settings& settings, UInt32 tag, SInt32 id, SInt32& value)
{
    return ReadNumber(settings, tag, id, value);
}
bool ReadValue(Settings& settings, UInt32 tag, SInt32 id, float& value)
{
    return ReadFloat(settings, tag, id, value);
}

} // namespace

template <class T>
PPDXRangeOf<T>::PPDXRangeOf() : mValue(0), mMinimum(0), mMaximum(0), mIncrement(0), mDefault(0)
{
    mKind = kRangeControl;
}

template <class T>
PPDXRangeOf<T>::PPDXRangeOf(const char* keyword, CFStringRef displayName, PointerList& flags,
                            unsigned char* code, const SInt32& codeLength, T minimum, T maximum, T increment,
                            T defaultValue, const bool& visible)
    : PPDXControl(keyword, displayName, flags, code, codeLength, visible),
      mValue(Clamped(defaultValue, minimum, maximum)), mMinimum(minimum), mMaximum(maximum), mIncrement(increment),
      mDefault(mValue)
{
    mKind = kRangeControl;
}

template <class T>
PPDXRangeOf<T>::PPDXRangeOf(Settings& settings, const SInt32& id)
    : PPDXControl(settings, id), mValue(0), mMinimum(0), mMaximum(0), mIncrement(0), mDefault(0)
{
    mKind = kRangeControl;
    ReadValue(settings, kRangeValue, id, mValue);
    ReadValue(settings, kRangeMinimum, id, mMinimum);
    ReadValue(settings, kRangeMaximum, id, mMaximum);
    ReadValue(settings, kRangeIncrement, id, mIncrement);
    ReadValue(settings, kRangeDefault, id, mDefault);
    // A saved model is outside input: its value and default start within its limits, as a PPD's do.
    mValue = Clamped(mValue, mMinimum, mMaximum);
    mDefault = Clamped(mDefault, mMinimum, mMaximum);
}

template <class T> OSStatus PPDXRangeOf<T>::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = PPDXControl::Save(settings, id);
    if (status == noErr) status = AddMarker(settings, kRangeMarker, id);
    const std::pair<UInt32, T> numbers[] = {{kRangeValue, mValue},
                                            {kRangeMinimum, mMinimum},
                                            {kRangeMaximum, mMaximum},
                                            {kRangeIncrement, mIncrement},
                                            {kRangeDefault, mDefault}};
    for (const auto& [tag, value] : numbers)
        if (status == noErr) status = AddBytes(settings, tag, id, &value, sizeof value);
    return status;
}

template <class T> void PPDXRangeOf<T>::TakeValue(T value)
{
    mValue = value;
    DropOutput();
}

template <class T> void PPDXRangeOf<T>::SetValue(const T& value)
{
    TakeValue(Snap(Clamped(value, mMinimum, mMaximum), mIncrement));
}

template <class T> SInt32 PPDXRangeOf<T>::PostScript(unsigned char* buffer)
{
    if (!Keyword()) return 0;
    char text[16];
    snprintf(text, sizeof text, "%d", AsInteger(mValue));
    InjectIntoOutput(text);
    return DeliverBlock(buffer, mOutput, mOutputLength, text);
}

template <class T> OSStatus PPDXRangeOf<T>::Restore(Settings& settings, const SInt32& id)
{
    SInt32 size = 0;
    OSStatus status = ItemSize(settings, kRangeValue, id, size);
    if (status != noErr) return status;
    T value;
    if (ReadValue(settings, kRangeValue, id, value)) TakeValue(Clamped(value, mMinimum, mMaximum));
    return noErr;
}

template <class T> CFStringRef PPDXRangeOf<T>::GetCurrentControlValueString()
{
    return ValueString(mValue);
}

template <class T> void PPDXRangeOf<T>::SetCurrentControlWithCFString(CFStringRef value)
{
    T number = 0;
    if (value) FromText(value, number);
    TakeValue(number);
}

template class PPDXRangeOf<SInt32>;
template class PPDXRangeOf<float>;
