/*
 * Gives a server-backed popup a colour item under its plain keyword. Two helpers find and cut the
 * "Bidi" suffix, the default is matched through FindOption, and four features write a
 * dynamic-option block whose string operand goes through the bounded escaper here.
 */
#include "TinctorBIDIItem.h"

#include "OptionSpellings.h"
#include "TinctorKeywords.h"

#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PostScriptText.h"

#include <climits>
#include <cstring>

namespace {

constexpr char kBidiSuffix[] = "Bidi";
// sizeof counts the terminator, so the suffix length comes out as 4.
constexpr size_t kBidiSuffixLength = sizeof kBidiSuffix - 1;

} // namespace

bool isBidiKeyword(const char* keyword)
{
    size_t length = keyword ? std::strlen(keyword) : 0;
    // The keyword must be strictly longer than the suffix: "Bidi" alone is no Bidi keyword, while
    // "*FooBidi" (8 characters) is one.
    return length > kBidiSuffixLength && std::strcmp(keyword + length - kBidiSuffixLength, kBidiSuffix) == 0;
}

std::string BidiBaseKeyword(const char* keyword)
{
    size_t length = keyword ? std::strlen(keyword) : 0;
    // At 4 characters or fewer the answer is empty whether or not the text ends in "Bidi"; a
    // longer keyword without the suffix comes back whole.
    if (length <= kBidiSuffixLength) return std::string();
    return std::string(keyword, isBidiKeyword(keyword) ? length - kBidiSuffixLength : length);
}

int EscapePostScriptString(char* out, int capacity, const char* in, int length)
{
    if (!out) return 0;
    std::string escaped = in && length > 0 ? EscapePostScriptString(in, size_t(length)) : std::string();
    // The escaped text and its terminator must both fit, so an escaped size of 5 needs a capacity
    // of at least 6.
    if (capacity < 1 || escaped.size() >= size_t(capacity)) return -1;
    std::memcpy(out, escaped.data(), escaped.size());
    out[escaped.size()] = '\0';
    return int(escaped.size());
}

TinctorBIDIItem::TinctorBIDIItem(PPDXControl* bidiPopup) : TinctorPPDItem(bidiPopup)
{
    QalAssert(mPPDPUControl == nullptr, "TinctorBIDIItem : mPPDPUControl == NULL!, should be a popup!!", __FILE__,
              __LINE__);
    if (mPPDPUControl) mPPDKeyword = BidiBaseKeyword(mPPDPUControl->Keyword());
    QalAssert(mPPDKeyword.empty(), "TinctorBIDIItem : mPPDKeyword == NULL!", __FILE__, __LINE__);
}

const char* TinctorBIDIItem::getFeatureKeyword()
{
    return mPPDKeyword.empty() ? nullptr : mPPDKeyword.c_str();
}

unsigned long TinctorBIDIItem::getDefaultValue()
{
    if (!mPPDPUControl || mPPDPUControl->ItemCount() < 1) return 0;
    const unsigned long option = FindOption(this, mPPDPUControl->GetDefaultKeyword());
    // A server default spelled in no form the list holds falls back to the first option.
    return option ? option : 1;
}

void TinctorBIDIItem::selectDefaultWhenUnset()
{
    // 0 is the value of a popup with nothing selected.
    if (getValue() == 0) setValue(getDefaultValue());
}

const char* TinctorBIDIItem::getBidiFeatureKeyword()
{
    // The base item's keyword is the popup's own, with the suffix kept.
    return TinctorPPDItem::getFeatureKeyword();
}

bool TinctorBIDIItem::isSpecialBidiKeyword()
{
    int index = ExpertColorKeywords::findTinctorKeywordIdx(getFeatureKeyword());
    return index >= kQvRGBOverrideIndex && index <= kQvOutProfileIndex;
}

int TinctorBIDIItem::getFeaturePostScript(unsigned char* buffer, int size)
{
    return isSpecialBidiKeyword() ? getBidiPostScript(buffer, size) : TinctorPPDItem::getFeaturePostScript(buffer, size);
}

int TinctorBIDIItem::getBidiPostScript(unsigned char* buffer, int size)
{
    const char* value = getValueKeyword();
    if (mPPDKeyword.empty() || !value) {
        QalAssert(true, "getBidiPostScript valueKeyword = NULL", __FILE__, __LINE__);
        return 0;
    }
    // The option is the server's text: escaped inside the string operand, and kept on one line
    // in the comment. Every part is made at its size.
    const size_t length = std::strlen(value);
    // Each byte escapes to at most four (a backslash and three octal digits), so 10 bytes need 41
    // with the terminator. The cap keeps 4 * length + 1 within an int.
    if (length > size_t(INT_MAX / 4 - 1)) return 0;
    std::string escaped(4 * length + 1, '\0');
    escaped.resize(size_t(EscapePostScriptString(escaped.data(), int(escaped.size()), value, int(length))));
    const std::string text = "%%BeginFeature: " + mPPDKeyword + " " + ScrubCommentText(value) +
                             "\n /WKWsetDynamicOption where\n        { pop (" + mPPDKeyword + ") (" + escaped +
                             ") WKWsetDynamicOption } if\n%%EndFeature\n";
    if (text.size() > size_t(INT_MAX)) return 0;
    const int n = int(text.size());
    // A null or too-short buffer gets -n, so a caller can first ask with a null buffer for the
    // size and then call again with one that fits.
    if (!buffer || n > size) return -n;
    std::memcpy(buffer, text.data(), text.size());
    return n;
}
