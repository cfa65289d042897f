// Long arrays read and written a piece at a time: the same items and the same bytes as reading
// and writing the whole tree, for documents that cross many pieces.
#include <CoreFoundation/CoreFoundation.h>
#include <Platform/PropertyListItems.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using platform::cf::CreateArrayXMLData;
using platform::cf::ReadArrayItems;

// The caller owns the returned data.
CFDataRef DataOf(const std::string& bytes)
{
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
}

// Copies the data's bytes as they are, NULs included.
std::string BytesOf(CFDataRef data)
{
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data)));
}

CFStringRef Text(const std::string& utf8)
{
    return CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8);
}

// count items of every kind: texts (a carriage return and markup among them), numbers,
// booleans, data, and small dictionaries and arrays.
CFMutableArrayRef MixedArray(int count)
{
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (int i = 0; i < count; ++i) {
        CFTypeRef value = nullptr;
        // Cycles through six kinds by i % 6. Every twelfth index (0, 12, 24…) gets a text with
        // markup and a carriage return. Indices with i % 12 == 5 (5, 17…) get a one-item inner
        // array; the other inner arrays stay empty.
        switch (i % 6) {
        case 0:
            value = Text("Printer " + std::to_string(i) + (i % 12 ? "" : " <a&b>\r\n"));
            break;
        case 1:
            value = CFNumberCreate(nullptr, kCFNumberIntType, &i);
            break;
        case 2:
            // Retained so that the single release after the append balances for every kind.
            // Indices 2, 14… get true and 8, 20… get false.
            value = CFRetain(i % 4 ? kCFBooleanTrue : kCFBooleanFalse);
            break;
        case 3:
            value = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("\x00\xFFxy"), 4);
            break;
        case 4: {
            CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
                nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
            CFDictionarySetValue(dictionary, CFSTR("k"), CFSTR("v"));
            value = dictionary;
            break;
        }
        default: {
            CFMutableArrayRef inner = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
            if (i % 12 == 5) CFArrayAppendValue(inner, CFSTR("x"));
            value = inner;
        }
        }
        CFArrayAppendValue(array, value);
        CFRelease(value);
    }
    return array;
}

TEST(PropertyListItems, WrittenInPiecesAsTheWholeArrayIsWritten)
{
    // 0 and 1 cover the empty and single-item documents. 9000 and 20000 give documents long enough
    // to be written across many pieces.
    for (int count : {0, 1, 7, 9000, 20000}) {
        SCOPED_TRACE(count);
        CFMutableArrayRef array = MixedArray(count);
        CFDataRef whole = CFPropertyListCreateXMLData(nullptr, array);
        CFDataRef pieces =
            CreateArrayXMLData(count, [&](CFIndex i) { return CFRetain(CFArrayGetValueAtIndex(array, i)); });
        ASSERT_NE(pieces, nullptr);
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print both documents.
        EXPECT_TRUE(BytesOf(pieces) == BytesOf(whole));
        CFRelease(pieces);
        CFRelease(whole);
        CFRelease(array);
    }
    // An item that can't be written (or none) fails the whole document.
    EXPECT_EQ(
        CreateArrayXMLData(5000, [](CFIndex i) { return i == 4500 ? nullptr : CFRetain(kCFBooleanTrue); }),
        nullptr);
    // A URL is not a property-list type, so items that are URLs must fail the whole document
    // rather than be skipped.
    CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("file:///tmp"), nullptr);
    EXPECT_EQ(CreateArrayXMLData(2, [&](CFIndex) { return CFRetain(url); }), nullptr);
    CFRelease(url);
}

// Whatever reading the whole document answers, reading it in pieces answers the same: the same
// items when its root is an array, a failure otherwise.
TEST(PropertyListItems, ReadInPiecesAsTheWholeDocumentIsRead)
{
    // 18000 mixed items make an XML document well over the 500000 bytes checked below. The same
    // array also supplies the binary case.
    CFMutableArrayRef big = MixedArray(18000);
    CFDataRef written = CFPropertyListCreateXMLData(nullptr, big);
    const std::string xml = BytesOf(written);
    CFRelease(written);
    CFDataRef binary = CFPropertyListCreateData(nullptr, big, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
    CFRelease(big);

    // plistlib's layout: other spacing, a comment, CDATA and an instruction between the items.
    std::string other = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><array >";
    // The comment and the CDATA hold text that looks like tags ("<array>", "<dict>") but must not
    // be read as markup. The processing instruction and whitespace between items must be skipped.
    for (int i = 0; i < 4000; ++i)
        other += "<string>n" + std::to_string(i) +
                 "</string> <!-- <array> --><string><![CDATA[<dict>]]></string>"
                 "\n\t<?pi ?><integer>" +
                 std::to_string(i) + "</integer><array/><dict><key>k</key><true/></dict>";
    other += "</array ></plist>\n";
    // Both cross pieces (of a few hundred kilobytes).
    EXPECT_GT(xml.size(), 500000u);
    EXPECT_GT(other.size(), 500000u);
    // Strings of 600000 and 300000 characters follow 1000 spaces, so a single item runs past the
    // end of a piece.
    const std::string longItems = "<plist><array>" + std::string(1000, ' ') + "<string>" +
                                  std::string(600000, 'x') + "</string><string>" + std::string(300000, 'y') +
                                  "</string></array></plist>";
    // head.substr(21) drops the 21-character plist start tag and leaves "<array>", which builds
    // the junk-before-the-array case.
    const std::string head = "<plist version=\"1.0\"><array>";
    std::string deep;
    // 600 nested arrays. Both the reader and the whole-tree parse are expected to refuse an item
    // this deep, since the checks below require the two to agree.
    for (int i = 0; i < 600; ++i)
        deep = "<array>" + deep + "</array>";
    // Both copies are spoilt 40 bytes before the end, in the last piece. The fault is found only
    // after earlier pieces have been handed out, yet it must still fail the read.
    std::string spoilt = other, nul = other;
    spoilt.insert(spoilt.size() - 40, "<date>2001-01-01T00:00:00Z</date>");
    nul.insert(nul.size() - 40, "<string>" + std::string(1, '\0') + "</string>");

    // array is the answer expected from the piece reader. Through the checks below, it must also
    // match whether the whole-tree parse gives an array.
    const struct
    {
        const char* name;
        std::string bytes;
        bool array;
    } cases[] = {
        {"our own layout", xml, true},
        {"plistlib's layout and markup between items", other, true},
        {"items longer than a piece", longItems, true},
        {"binary", BytesOf(binary), true},
        {"no plist element", "<array><string>a</string><true/></array>", true},
        {"empty array", head + "</array></plist>", true},
        {"self-closed array", "<plist><array/></plist>", true},
        {"a date in the last piece", spoilt, false},
        {"a NUL in the last piece", nul, false},
        {"text between items", head + "<true/>text<false/></array></plist>", false},
        {"unclosed array", head + "<true/>", false},
        {"dictionary root", "<plist><dict><key>a</key><array/></dict></plist>", false},
        {"string root", "<plist><string>a</string></plist>", false},
        {"two values at the top", "<plist><array><true/></array><array/></plist>", true},
        {"a value after an empty array at the top", "<plist><array/><array/></plist>", false},
        {"junk after the list", head + "<true/></array></plist><junk>", true},
        {"junk before the array", "<plist><junk/>" + head.substr(21) + "<true/></array></plist>", false},
        {"an item nested past the cap", head + "<true/>" + deep + "</array></plist>", false},
        {"not a list", "garbage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFDataRef data = DataOf(c.bytes);
        CFPropertyListRef whole =
            CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
        // The whole-tree parse is the reference: it counts as success only when its root is an
        // array.
        const bool wholeIsArray = whole && CFGetTypeID(whole) == CFArrayGetTypeID();
        CFMutableArrayRef items = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        std::string why;
        // SIZE_MAX as the longest text means no text is handed out as null here.
        const bool read = ReadArrayItems(
            data, SIZE_MAX, [&](CFPropertyListRef item) { CFArrayAppendValue(items, item); }, why);
        EXPECT_EQ(read, wholeIsArray) << why;
        EXPECT_EQ(read, c.array) << why;
        // The reason is filled in exactly when the read fails.
        EXPECT_EQ(why.empty(), read) << why;
        // Items are collected in the order they are handed; on success they must equal the whole
        // parse, item by item.
        if (read && wholeIsArray) {
            EXPECT_TRUE(CFEqual(items, whole));
        }
        CFRelease(items);
        if (whole) CFRelease(whole);
        CFRelease(data);
    }
    CFRelease(binary);
}

// Texts longer than the reader takes are not made: null in their place, in order, whichever
// piece they fall in and in either format; a text of just that length is made.
TEST(PropertyListItems, TextsLongerThanAskedAreHandedAsNull)
{
    // Texts of 1025 characters are over the limit; texts of exactly 1024 are within it.
    constexpr size_t kLongest = 1024;
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (int i = 0; i < 30000; ++i) {
        // Indices 999, 1999 … 29999 get too-long texts, 30 in all. Index 5 gets a text of exactly
        // kLongest instead of a number. The other odd indices get numbers and the even ones get
        // short texts.
        CFTypeRef value = i % 1000 == 999 ? Text(std::string(kLongest + 1, 'x'))
                          : i == 5        ? Text(std::string(kLongest, 'y'))
                          : i % 2         ? CFTypeRef(CFNumberCreate(nullptr, kCFNumberIntType, &i))
                                          : Text("Printer " + std::to_string(i));
        CFArrayAppendValue(array, value);
        CFRelease(value);
    }
    CFDataRef xml = CFPropertyListCreateXMLData(nullptr, array);
    CFDataRef binary = CFPropertyListCreateData(nullptr, array, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
    EXPECT_GT(CFDataGetLength(xml), 500000); // across pieces
    // The same 30000 items are read from both the XML and the binary form.
    for (CFDataRef data : {xml, binary}) {
        CFIndex index = 0, unmade = 0, wrong = 0;
        std::string why;
        EXPECT_TRUE(ReadArrayItems(data, kLongest, [&](CFPropertyListRef item) {
            const bool long_ = index % 1000 == 999;
            unmade += !item;
            // An item counts as wrong when a long text arrives non-null, or when any other item is
            // null or differs from the source at its index. This also checks the order.
            wrong += long_ ? item != nullptr : !item || !CFEqual(item, CFArrayGetValueAtIndex(array, index));
            ++index;
        }, why)) << why;
        // Every index is handed out once, the nulls included: 30000 items, 30 of them null.
        EXPECT_EQ(index, 30000);
        EXPECT_EQ(unmade, 30);
        EXPECT_EQ(wrong, 0);
    }
    CFRelease(binary);
    CFRelease(xml);
    CFRelease(array);
}

} // namespace
