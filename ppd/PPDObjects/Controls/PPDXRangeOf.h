// PPDXRangeOf<T>: what the integer and the floating-point range controls share: a value with
// limits, a step and a default, written into the control's code in place of its "<keyword>".
#pragma once

#include "PPDObjects/PPDXControl.h"

// What an integer range holds for a value: clamped to the limits, then stepped. A value on a
// multiple of the increment stays; otherwise the multiple toward zero, or when that lies outside
// the limits the next multiple inside them, or when none lies inside the limit nearer the value.
// Increments of 0, 1 and -1 leave every value alone; a negative one steps as its size does.
SInt32 SteppedRangeValue(SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 increment);

template <class T> class PPDXRangeOf : public PPDXControl
{
public:
    // The control's items, the range marker, then value, minimum, maximum, increment and default
    // (4 bytes each).
    OSStatus Save(Settings& settings, const SInt32& id) override;
    void ResetToDefaultValue() override { SetValue(mDefault); }
    // The feature block with the value as an integer, as option and in the code.
    SInt32 PostScript(unsigned char* buffer) override;
    // Reads the saved value (a 4-byte item; another size changes nothing), held within the limits.
    OSStatus Restore(Settings& settings, const SInt32& id) override;
    // "%d" of an integer value, "%f" of a floating-point one.
    CFStringRef GetCurrentControlValueString() override;
    // The number the text reads as, without limits or step; 0 for text that is no number.
    void SetCurrentControlWithCFString(CFStringRef value) override;

    T MinVal() const { return mMinimum; }
    T MaxVal() const { return mMaximum; }
    T Increment() const { return mIncrement; }
    T DefaultValue() const { return mDefault; }
    T GetValue() const { return mValue; }
    // Clamps to the limits, then steps: an integer value as SteppedRangeValue says; a
    // floating-point value snaps down to a multiple only when it lies within a hundredth of a step
    // above it and the multiple lies within the limits.
    void SetValue(const T& value);

protected:
    PPDXRangeOf();
    // Takes over the malloc'ed code; the default, held within the limits (a default outside them
    // becomes the nearer limit), is the value to start with.
    PPDXRangeOf(const char* keyword, CFStringRef displayName, PointerList& flags, unsigned char* code,
                const SInt32& codeLength, T minimum, T maximum, T increment, T defaultValue,
                const bool& visible);
    // Rebuilt from a saved model; a saved value or default outside the saved limits becomes the
    // nearer limit.
    PPDXRangeOf(Settings& settings, const SInt32& id);

private:
    void TakeValue(T value);

    T mValue;
    T mMinimum;
    T mMaximum;
    T mIncrement;
    T mDefault;
};

extern template class PPDXRangeOf<SInt32>;
extern template class PPDXRangeOf<float>;
