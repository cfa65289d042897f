// CFNumber and CFBoolean.
#include "CFObject.h"

#include <CoreFoundation/CFNumber.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform::cf {

namespace {

// Only the two globals below are ever constructed, so kCFBooleanTrue and kCFBooleanFalse are the
// only boolean objects.
class BooleanObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kBooleanTypeID;
    explicit BooleanObject(bool value) : CFObject(kTypeID), mValue(value) { makeImmortal(); }
    bool value() const { return mValue; }
    bool equal(const CFObject& other) const override
    {
        // The static cast takes other to be a BooleanObject.
        return mValue == static_cast<const BooleanObject&>(other).mValue;
    }
    // The hash is 1 for true and 0 for false.
    CFHashCode hash() const override { return mValue; }
    std::u16string description() const override { return mValue ? u"true" : u"false"; }

private:
    const bool mValue;
};

BooleanObject gTrue(true);
BooleanObject gFalse(false);

// How a C type of CFNumberType is stored: its size and whether it is floating-point.
struct TypeInfo
{
    size_t size = 0;
    bool isFloat = false;
};

// Gives each CFNumberType its width in bytes and whether it is floating-point. Long and CFIndex
// follow the host's sizes, for example 8 on an LP64 host. An unknown type gives size 0, which
// CFNumberCreate and CFNumberGetValue take as refusal.
TypeInfo InfoOf(CFNumberType type)
{
    switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType: return {1, false};
    case kCFNumberSInt16Type:
    case kCFNumberShortType: return {2, false};
    case kCFNumberSInt32Type:
    case kCFNumberIntType: return {4, false};
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType: return {8, false};
    case kCFNumberLongType: return {sizeof(long), false};
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType: return {sizeof(CFIndex), false};
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: return {4, true};
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType: return {8, true};
    default: return {};
    }
}

// Holds every number either as a signed 64-bit integer or as a double, picked by mInfo.isFloat;
// the other field stays 0. mInfo also keeps the width the value was created with.
class NumberObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kNumberTypeID;

    NumberObject(TypeInfo info, SInt64 integer, double real)
        : CFObject(kTypeID), mInfo(info), mInteger(integer), mReal(real)
    {
    }

    TypeInfo info() const { return mInfo; }
    SInt64 integer() const { return mInteger; }
    double real() const { return mReal; }
    double asDouble() const { return mInfo.isFloat ? mReal : double(mInteger); }

    // Compares by value across integer and floating storage.
    CFComparisonResult compare(const NumberObject& other) const
    {
        // Two integers compare exactly. Once a float is involved, both sides go through double, so
        // integers above 2^53 can compare equal to neighbouring values. A NaN on either side is
        // neither less nor greater, so it answers equal.
        if (!mInfo.isFloat && !other.mInfo.isFloat)
            return mInteger < other.mInteger   ? kCFCompareLessThan
                   : mInteger > other.mInteger ? kCFCompareGreaterThan
                                               : kCFCompareEqualTo;
        double a = asDouble(), b = other.asDouble();
        return a < b ? kCFCompareLessThan : a > b ? kCFCompareGreaterThan : kCFCompareEqualTo;
    }

    bool equal(const CFObject& other) const override
    {
        return compare(static_cast<const NumberObject&>(other)) == kCFCompareEqualTo;
    }
    // Keeps hash consistent with equal for whole values: a float holding a whole number within
    // ±9.2e18 hashes as that integer, so 3.0 and 3 get the same hash.
    CFHashCode hash() const override
    {
        if (!mInfo.isFloat) return CFHashCode(mInteger);
        double whole;
        if (std::modf(mReal, &whole) == 0.0 && std::fabs(whole) < 9.2e18) return CFHashCode(SInt64(whole));
        return std::hash<double>()(mReal);
    }
    std::u16string description() const override
    {
        char text[64];
        // %.15g prints at most 15 significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
        if (mInfo.isFloat) std::snprintf(text, sizeof text, "%.15g", mReal);
        else std::snprintf(text, sizeof text, "%lld", static_cast<long long>(mInteger));
        // The ASCII bytes widen one-to-one into UTF-16 units.
        return std::u16string(text, text + std::char_traits<char>::length(text));
    }

private:
    const TypeInfo mInfo;
    const SInt64 mInteger;
    const double mReal;
};

// Clamps a double into the integer type T: NaN becomes 0, and values outside T's range become its
// limits. For example, Saturate<SInt8>(300.7) gives 127. For SInt64, double(max) rounds up to
// 2^63, so the >= test catches such values before T(value) is reached.
template <class T> T Saturate(double value)
{
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (value >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(value);
}

// Stores the number as the integer type T; answers whether that was exact.
template <class T> bool StoreInteger(const NumberObject& number, void* valuePtr)
{
    T value;
    bool exact;
    // A float source is clamped, and it counts as exact only if the stored integer converts back
    // to the same double, so 2.5 stores 2 and answers false.
    if (number.info().isFloat) {
        value = Saturate<T>(number.real());
        exact = double(value) == number.real();
    } else {
        // An integer source is truncated to T's width, and it counts as exact when widening back
        // gives the original. For example, 300 stored into SInt8 gives 44 and answers false.
        value = T(number.integer());
        exact = SInt64(value) == number.integer();
    }
    *static_cast<T*>(valuePtr) = value;
    return exact;
}

template <class T> bool StoreFloat(const NumberObject& number, void* valuePtr)
{
    T value = number.info().isFloat ? T(number.real()) : T(number.integer());
    *static_cast<T*>(valuePtr) = value;
    // A float source is exact when the narrowed value converts back unchanged, with NaN counted as
    // exact. For example, 0.1 stored as Float32 answers false.
    if (number.info().isFloat) return std::isnan(number.real()) || double(value) == number.real();
    // An integer source is exact only when the float value lies inside the SInt64 range and casts
    // back to the same integer. For example, 2^53+1 stored as Float64 becomes 2^53 and answers
    // false.
    return value < T(9.2e18) && value > T(-9.2e18) && SInt64(value) == number.integer();
}

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

// The public constants point straight at the two static objects.
const CFBooleanRef kCFBooleanTrue = ToRef<CFBooleanRef>(&gTrue);
const CFBooleanRef kCFBooleanFalse = ToRef<CFBooleanRef>(&gFalse);

CFTypeID CFBooleanGetTypeID(void) { return kBooleanTypeID; }

Boolean CFBooleanGetValue(CFBooleanRef boolean)
{
    const BooleanObject* object = As<BooleanObject>(boolean);
    // Anything that is not a boolean answers false.
    return object && object->value();
}

CFTypeID CFNumberGetTypeID(void) { return kNumberTypeID; }

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr)
{
    TypeInfo info = InfoOf(theType);
    if (!info.size || !valuePtr) return nullptr;
    SInt64 integer = 0;
    double real = 0;
    // Folds width and float flag into one key: integers switch on their size, and floats on the
    // negated size, which wraps to size_t(-4) or size_t(-8). For example, kCFNumberDoubleType
    // gives {8, true}, which becomes size_t(-8) and reads a Float64. Integer widths are read as
    // signed.
    switch (info.size * (info.isFloat ? -1 : 1)) {
    case 1: integer = *static_cast<const SInt8*>(valuePtr); break;
    case 2: integer = *static_cast<const SInt16*>(valuePtr); break;
    case 4: integer = *static_cast<const SInt32*>(valuePtr); break;
    case 8: integer = *static_cast<const SInt64*>(valuePtr); break;
    case size_t(-4): real = *static_cast<const Float32*>(valuePtr); break;
    case size_t(-8): real = *static_cast<const Float64*>(valuePtr); break;
    }
    return ToRef<CFNumberRef>(new NumberObject(info, integer, real));
}

CFNumberType CFNumberGetType(CFNumberRef number)
{
    const NumberObject* object = As<NumberObject>(number);
    if (!object) return 0;
    TypeInfo info = object->info();
    // The answer depends only on the stored width, not on the type passed to CFNumberCreate. A
    // number made from kCFNumberIntType reports kCFNumberSInt32Type, and one made from
    // kCFNumberCGFloatType reports kCFNumberFloat64Type.
    if (info.isFloat) return info.size == 4 ? kCFNumberFloat32Type : kCFNumberFloat64Type;
    switch (info.size) {
    case 1: return kCFNumberSInt8Type;
    case 2: return kCFNumberSInt16Type;
    case 4: return kCFNumberSInt32Type;
    default: return kCFNumberSInt64Type;
    }
}

Boolean CFNumberIsFloatType(CFNumberRef number)
{
    const NumberObject* object = As<NumberObject>(number);
    return object && object->info().isFloat;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr)
{
    const NumberObject* object = As<NumberObject>(number);
    TypeInfo info = InfoOf(theType);
    // An unknown requested type is refused, just like a null number or pointer.
    if (!object || !info.size || !valuePtr) return false;
    // The value is written whenever the type is known; the result says only whether the conversion
    // was exact.
    if (info.isFloat) return info.size == 4 ? StoreFloat<Float32>(*object, valuePtr) : StoreFloat<Float64>(*object, valuePtr);
    switch (info.size) {
    case 1: return StoreInteger<SInt8>(*object, valuePtr);
    case 2: return StoreInteger<SInt16>(*object, valuePtr);
    case 4: return StoreInteger<SInt32>(*object, valuePtr);
    default: return StoreInteger<SInt64>(*object, valuePtr);
    }
}
