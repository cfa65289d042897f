// Long XML dictionaries and arrays, read a piece at a time: a tree of long containers inside one
// another reads as it was written (by us or by plistlib, in every mutability), markup inside a
// long dictionary reads as it does in a short one, and long containers where no piece can hold
// them are refused with why.
#include <CoreFoundation/CoreFoundation.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CFDataRef DataOf(const std::string& bytes)
{
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
}

std::string BytesOf(CFDataRef data)
{
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data)));
}

void Set(CFMutableDictionaryRef dictionary, const std::string& key, CFTypeRef value)
{
    CFStringRef name = CFStringCreateWithCString(nullptr, key.c_str(), kCFStringEncodingUTF8);
    CFDictionarySetValue(dictionary, name, value);
    CFRelease(name);
    CFRelease(value);
}

void Add(CFMutableArrayRef array, CFTypeRef value)
{
    CFArrayAppendValue(array, value);
    CFRelease(value);
}

CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks);
}

CFMutableArrayRef NewArray()
{
    return CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
}

CFTypeRef Text(const std::string& utf8)
{
    return CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8);
}

CFTypeRef Int(int value)
{
    return CFNumberCreate(nullptr, kCFNumberIntType, &value);
}

// count entries named prefix + i, of every kind of value.
CFMutableDictionaryRef Entries(const std::string& prefix, int count)
{
    CFMutableDictionaryRef dictionary = NewDictionary();
    for (int i = 0; i < count; ++i) {
        const std::string key = prefix + std::to_string(i);
        switch (i % 4) {
        case 0:
            Set(dictionary, key, Text("value " + std::to_string(i) + (i % 8 ? "" : " <&>")));
            break;
        case 1:
            Set(dictionary, key, Int(i));
            break;
        case 2:
            Set(dictionary, key, CFRetain(i % 3 ? kCFBooleanTrue : kCFBooleanFalse));
            break;
        default: {
            CFMutableArrayRef small = NewArray();
            Add(small, Int(i));
            Set(dictionary, key, small);
        }
        }
    }
    return dictionary;
}

CFPropertyListRef Read(const std::string& bytes, CFOptionFlags mutability, std::string* why = nullptr)
{
    CFDataRef data = DataOf(bytes);
    CFErrorRef error = nullptr;
    CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, mutability, nullptr, &error);
    if (error && why) {
        CFStringRef text = CFErrorCopyDescription(error);
        char buffer[400] = "";
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        *why = buffer;
        CFRelease(text);
    }
    if (error) CFRelease(error);
    CFRelease(data);
    return list;
}

// A saved-tickets document's shape, long where tickets grow: a long root, a presets dictionary
// deep in the tickets, a long list whose items include a long dictionary and a long array, and a
// long dictionary under short ones.
CFMutableDictionaryRef Tickets()
{
    CFMutableDictionaryRef root = Entries("setting.", 1500);
    CFMutableDictionaryRef item = NewDictionary();
    Set(item, "client", Text(""));
    Set(item, "locked", CFRetain(kCFBooleanFalse));
    Set(item, "value", Entries("SaveNum0.", 3000));
    CFMutableDictionaryRef items = NewDictionary();
    Set(items, "com.korvo.print.pde.MixedMediaKey", item);
    CFMutableDictionaryRef ticket = NewDictionary();
    Set(ticket, "items", items);
    Set(ticket, "type", Text("com.apple.print.PrintSettingsTicket"));
    Set(root, "PMPrintSettingsTicket", ticket);

    CFMutableArrayRef rows = NewArray();
    for (int i = 0; i < 2500; ++i) {
        if (i == 10) {
            CFMutableArrayRef numbers = NewArray();
            for (int n = 0; n < 1500; ++n)
                Add(numbers, Int(n));
            Add(rows, numbers);
        } else {
            Add(rows, i == 1200 ? Entries("row.", 1500) : Entries("cell.", i % 3));
        }
    }
    Set(root, "rows", rows);

    CFMutableDictionaryRef inner = NewDictionary(), outer = NewDictionary();
    Set(inner, "long", Entries("deep.", 1200));
    Set(outer, "inner", inner);
    Set(root, "outer", outer);
    return root;
}

TEST(CFPropertyListPieces, LongContainersInsideOneAnotherReadAsWritten)
{
    CFMutableDictionaryRef tickets = Tickets();
    CFDataRef ours = CFPropertyListCreateXMLData(nullptr, tickets);
    CFDataRef binary =
        CFPropertyListCreateData(nullptr, tickets, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(binary, nullptr);
    // plistlib's layout: other indentation and an XML declaration of its own.
    testsupport::CommandResult plistlib =
        testsupport::RunPython("import plistlib, sys\n"
                               "sys.stdout.buffer.write(plistlib.dumps(plistlib.loads(sys.stdin.buffer.read()"
                               "), fmt=plistlib.FMT_XML))\n",
                               BytesOf(binary));
    ASSERT_EQ(plistlib.status, 0) << plistlib.out.substr(0, 400);

    for (const auto& [layout, xml] : {std::pair<const char*, std::string>("ours", BytesOf(ours)),
                                      std::pair<const char*, std::string>("plistlib's", plistlib.out)}) {
        for (CFOptionFlags mutability : {kCFPropertyListImmutable, kCFPropertyListMutableContainers,
                                         kCFPropertyListMutableContainersAndLeaves}) {
            SCOPED_TRACE(std::string(layout) + " layout, mutability " + std::to_string(mutability));
            std::string why;
            CFPropertyListRef back = Read(xml, mutability, &why);
            ASSERT_NE(back, nullptr) << why;
            EXPECT_TRUE(CFEqual(back, tickets));
            if (mutability != kCFPropertyListImmutable) {
                // A long dictionary deep inside takes a new key as any mutable container does.
                auto outer = (CFDictionaryRef)CFDictionaryGetValue((CFDictionaryRef)back, CFSTR("outer"));
                auto inner = (CFDictionaryRef)CFDictionaryGetValue(outer, CFSTR("inner"));
                auto long_ = (CFMutableDictionaryRef)CFDictionaryGetValue(inner, CFSTR("long"));
                CFDictionarySetValue(long_, CFSTR("new"), CFSTR("v"));
                EXPECT_EQ(CFDictionaryGetCount(long_), 1201);
            }
            CFRelease(back);
        }
    }
    CFRelease(binary);
    CFRelease(ours);
    CFRelease(tickets);
}

TEST(CFPropertyListPieces, ALongDictionaryReadImmutableStaysSo)
{
    CFMutableDictionaryRef entries = Entries("key.", 3000);
    CFDataRef xml = CFPropertyListCreateXMLData(nullptr, entries);
    CFPropertyListRef back = Read(BytesOf(xml), kCFPropertyListImmutable);
    ASSERT_NE(back, nullptr);
    EXPECT_DEATH(CFDictionarySetValue((CFMutableDictionaryRef)back, CFSTR("new"), CFSTR("v")), "immutable");
    CFRelease(back);
    CFRelease(xml);
    CFRelease(entries);
}

// Markup inside a long dictionary reads as it does inside a short one: the same entries and the
// same refusals, wherever in the dictionary it lies. A piece holds 1024 items, so 1023 and 1024
// entries before it put the markup across the first cut and just after it.
TEST(CFPropertyListPieces, MarkupReadsInALongDictionaryAsInAShortOne)
{
    const struct
    {
        const char* name;
        std::string markup;
    } cases[] = {
        {"a key given twice keeps its later value",
         "<key>a</key><string>1</string><key>b</key><true/><key>a</key><string>2</string>"},
        {"a key element as a value", "<key>a</key><key>b</key>"},
        {"a key without a value", "<key>z</key>"},
        {"comments, instructions and CDATA between",
         "<!-- <key>x</key> --><key>c</key>\n\t<?pi x?><string><![CDATA[<dict>]]></string>"},
        {"an empty key, an empty dictionary and array",
         "<key></key><dict/><key>n</key><array>\n</array><key>m</key><dict></dict>"},
        {"a short dictionary and array inside",
         "<key>n</key><dict><key>k</key><array><integer>1</integer><dict/></array></dict>"},
        {"text between items", "<key>t</key><string>1</string>text"},
        {"a value where a key belongs", "<string>x</string><string>y</string>"},
        {"a date", "<key>d</key><date>2001-01-01T00:00:00Z</date>"},
        {"a closing tag of another element", "<key>e</key><string>1</string></array>"},
    };
    CFMutableDictionaryRef filler = Entries("filler.", 3000);
    CFDataRef fillerData = CFPropertyListCreateXMLData(nullptr, filler);
    const std::string fillerXml = BytesOf(fillerData);
    CFRelease(fillerData);
    // The filler's entries, one string each, that the markup goes between.
    const std::string body = fillerXml.substr(fillerXml.find("<dict>") + 6,
                                              fillerXml.rfind("</dict>") - fillerXml.find("<dict>") - 6);
    std::vector<size_t> entryStarts;
    for (size_t at = body.find("<key>"); at != std::string::npos; at = body.find("<key>", at + 1))
        entryStarts.push_back(at);
    entryStarts.push_back(body.size());
    ASSERT_EQ(entryStarts.size(), 3001u);

    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>";
    const std::string tail = "</dict>\n</plist>\n";
    for (const auto& c : cases) {
        std::string why;
        CFPropertyListRef shortRead = Read(head + c.markup + tail, kCFPropertyListImmutable, &why);
        for (size_t before : {size_t(0), size_t(1023), size_t(1024), size_t(3000)}) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(before) + " entries");
            const size_t at = entryStarts[before];
            std::string longWhy;
            CFPropertyListRef longRead = Read(head + body.substr(0, at) + c.markup + body.substr(at) + tail,
                                              kCFPropertyListImmutable, &longWhy);
            // A key without a value is dropped at the end, but takes the next key's place elsewhere.
            const bool keyLeftAlone = std::string(c.name) == "a key without a value" && before != 3000;
            EXPECT_EQ(longRead != nullptr, shortRead != nullptr && !keyLeftAlone) << longWhy;
            if (longRead && shortRead) {
                CFMutableDictionaryRef expected = CFDictionaryCreateMutableCopy(nullptr, 0, filler);
                const size_t count = size_t(CFDictionaryGetCount((CFDictionaryRef)shortRead));
                std::vector<const void*> keys(count), values(count);
                CFDictionaryGetKeysAndValues((CFDictionaryRef)shortRead, keys.data(), values.data());
                for (size_t i = 0; i < count; ++i)
                    CFDictionarySetValue(expected, keys[i], values[i]);
                EXPECT_TRUE(CFEqual(longRead, expected));
                CFRelease(expected);
            }
            if (longRead) CFRelease(longRead);
        }
        if (shortRead) CFRelease(shortRead);
    }
    CFRelease(filler);
}

// Long containers where no piece can hold them, or a document whose value ends nowhere, are
// refused with why; what lies outside the document's value is left alone, as libplist does.
TEST(CFPropertyListPieces, LongContainersWhereNoPieceHoldsThemAreRefused)
{
    std::string longDictionary = "<dict>", longArray = "<array>";
    for (int i = 0; i < 3000; ++i) {
        longDictionary += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
        longArray += "<true/>";
    }
    longDictionary += "</dict>";
    longArray += "</array>";
    const std::string head = "<plist version=\"1.0\">";
    const struct
    {
        const char* name;
        std::string xml;
        const char* why; // null: read
        CFIndex count;   // of the value read
    } cases[] = {
        {"where a dictionary's key belongs",
         head + "<dict>" + longArray + "<string>v</string></dict></plist>",
         "where a dictionary's key belongs", 0},
        {"inside a plist element inside an array",
         head + "<array><plist>" + longDictionary + "</plist></array></plist>",
         "inside an element that is not one", 0},
        {"inside a string", head + "<array><string>" + longArray + "</string></array></plist>",
         "inside an element that is not one", 0},
        {"a long dictionary not closed",
         head + longDictionary.substr(0, longDictionary.size() - 7) + "</plist>", "not closed", 0},
        {"an element before the value", head + "<junk/>" + longDictionary + "</plist>", "well-formed", 0},
        {"text before the value", head + "junk" + longDictionary + "</plist>", "well-formed", 0},
        {"junk inside, before the last piece", head + "<dict>junk" + longDictionary.substr(6) + "</plist>",
         "well-formed", 0},
        {"a second value after a long one", head + longDictionary + longArray + "<junk>", nullptr, 3000},
        {"a value after an empty array at the top", head + "<array/>" + longDictionary + "</plist>",
         "after an empty array or dictionary", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        CFPropertyListRef list = Read(c.xml, kCFPropertyListImmutable, &why);
        EXPECT_EQ(list == nullptr, c.why != nullptr);
        if (c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
        if (list) {
            EXPECT_EQ(CFGetTypeID(list) == CFDictionaryGetTypeID()
                          ? CFDictionaryGetCount((CFDictionaryRef)list)
                          : CFArrayGetCount((CFArrayRef)list),
                      c.count);
            CFRelease(list);
        }
    }
}

} // namespace
