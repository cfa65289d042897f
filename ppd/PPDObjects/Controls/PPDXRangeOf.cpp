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

SInt32 Stepped(SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 increment)
{
    return SteppedRangeValue(value, minimum, maximum, increment);
}
// A value within a hundredth of a step above a multiple snaps down to it, unless that leaves the
// range.
float Stepped(float value, float minimum, float maximum, float increment)
{
    value = Clamped(value, minimum, maximum);
    if (increment == 0) return value;
    const float q = value / increment;
    const float t = std::trunc(q);
    const float snapped = increment * t;
    return q - t <= 0.01f && snapped >= minimum && snapped <= maximum ? snapped : value;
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

SInt32 SteppedRangeValue(SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 increment)
{
    // 64 bits: a step or a neighbouring multiple may lie beyond 32 bits.
    const SInt64 v = Clamped<SInt64>(value, minimum, maximum);
    const SInt64 step = increment < 0 ? -SInt64(increment) : SInt64(increment);
    // Steps of 0 and 1 leave every integer alone; limits the wrong way round have no steps.
    if (step <= 1 || minimum > maximum || v % step == 0) return SInt32(v);
    const SInt64 towardZero = v / step * step;
    if (towardZero >= minimum && towardZero <= maximum) return SInt32(towardZero);
    // Toward zero lies beyond the limit nearer zero: the first multiple past it, when inside.
    const SInt64 inside = v > 0 ? towardZero + step : towardZero - step;
    if (inside >= minimum && inside <= maximum) return SInt32(inside);
    // No multiple inside: the nearer limit (the one nearer zero when both are as near).
    const SInt64 toMinimum = v - minimum, toMaximum = maximum - v;
    if (toMinimum == toMaximum) return v > 0 ? minimum : maximum;
    return toMinimum < toMaximum ? minimum : maximum;
}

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
    TakeValue(Stepped(value, mMinimum, mMaximum, mIncrement));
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
