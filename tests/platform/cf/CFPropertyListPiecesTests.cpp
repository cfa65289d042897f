// Long XML dictionaries and arrays, read and written a piece at a time: a tree of long containers
// inside one another reads as it was written (by us or by plistlib, in every mutability), markup
// inside a long dictionary reads as it does in a short one, and long containers where no piece can
// hold them are refused with why. Written, such a tree is the document libplist writes for it
// whole, and what a short container can't hold is refused as well in a long one.
#include <CoreFoundation/CoreFoundation.h>

#include <TestSupport.h>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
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

// Puts presets (taken) into root as saved tickets hold a mixed-media presets item.
void SetPresets(CFMutableDictionaryRef root, CFTypeRef presets)
{
    CFMutableDictionaryRef item = NewDictionary();
    Set(item, "client", Text(""));
    Set(item, "locked", CFRetain(kCFBooleanFalse));
    Set(item, "value", presets);
    CFMutableDictionaryRef items = NewDictionary();
    Set(items, "com.korvo.print.pde.MixedMediaKey", item);
    CFMutableDictionaryRef ticket = NewDictionary();
    Set(ticket, "items", items);
    Set(ticket, "type", Text("com.apple.print.PrintSettingsTicket"));
    Set(root, "PMPrintSettingsTicket", ticket);
}

// A saved-tickets document's shape, long where tickets grow: a long root, a presets dictionary
// deep in the tickets, a long list whose items include a long dictionary and a long array, and a
// long dictionary under short ones.
CFMutableDictionaryRef Tickets()
{
    CFMutableDictionaryRef root = Entries("setting.", 1500);
    SetPresets(root, Entries("SaveNum0.", 3000));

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


CFTypeRef Data(int size, int seed)
{
    std::vector<UInt8> bytes(size_t(size), 0);
    for (int i = 0; i < size; ++i)
        bytes[size_t(i)] = UInt8(seed * 31 + i);
    return CFDataCreate(nullptr, bytes.data(), size);
}

// count entries of every kind, some of which libplist lays out by how deep they lie (data, whose
// lines are as wide as their indentation leaves) or escapes (markup, a carriage return), and
// empty containers.
CFMutableDictionaryRef Written(const std::string& prefix, int count)
{
    CFMutableDictionaryRef dictionary = NewDictionary();
    for (int i = 0; i < count; ++i) {
        const std::string key = prefix + std::to_string(i);
        switch (i % 6) {
        case 0:
            Set(dictionary, key, Text("line " + std::to_string(i) + "\r\n<&> \xC3\xA9"));
            break;
        case 1:
            Set(dictionary, key, Int(i));
            break;
        case 2: {
            const double real = i + 0.25;
            Set(dictionary, key, CFNumberCreate(nullptr, kCFNumberDoubleType, &real));
            break;
        }
        case 3:
            Set(dictionary, key, Data(70 + i % 50, i));
            break;
        case 4:
            Set(dictionary, key, i % 12 == 4 ? CFTypeRef(NewDictionary()) : CFTypeRef(NewArray()));
            break;
        default:
            Set(dictionary, key, CFRetain(i % 5 ? kCFBooleanTrue : kCFBooleanFalse));
        }
    }
    return dictionary;
}

// Long containers at the root, deep in saved tickets, one after another and at both ends of a long
// array, of a piece's count of items and one more, of two whole pieces, and far down.
CFMutableDictionaryRef LongTree()
{
    CFMutableDictionaryRef root = Written("setting.", 1500);
    SetPresets(root, Written("SaveNum0.", 3000));

    CFMutableArrayRef rows = NewArray();
    for (int i = 0; i < 2500; ++i) {
        if (i == 0) {
            CFMutableArrayRef blocks = NewArray();
            for (int n = 0; n < 1100; ++n)
                Add(blocks, Data(n % 90, n));
            Add(rows, blocks);
        } else if (i == 1200 || i == 1201) {
            Add(rows, Written("row.", 1100));
        } else if (i == 2499) {
            Add(rows, Written("last.", 2048));
        } else {
            Add(rows, Written("cell.", i % 3));
        }
    }
    Set(root, "rows", rows);
    Set(root, "a piece", Written("p.", 1024));
    Set(root, "a piece and one", Written("q.", 1025));

    CFTypeRef deep = Written("deep.", 1200);
    for (int level = 0; level < 12; ++level) {
        CFMutableArrayRef wrapper = NewArray();
        Add(wrapper, Int(level));
        Add(wrapper, deep);
        deep = wrapper;
    }
    Set(root, "deep", deep);
    return root;
}

// libplist's XML of the whole tree: our binary document (written whole) read by libplist and
// written by it, with its carriage returns as character references, as ours are.
std::string LibplistWholeXml(CFPropertyListRef tree)
{
    CFDataRef binary = CFPropertyListCreateData(nullptr, tree, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!binary) return {};
    plist_t node = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(CFDataGetBytePtr(binary)), uint32_t(CFDataGetLength(binary)),
                   &node);
    CFRelease(binary);
    char* bytes = nullptr;
    uint32_t length = 0;
    if (node) plist_to_xml(node, &bytes, &length);
    plist_free(node);
    std::string xml;
    for (uint32_t i = 0; bytes && i < length; ++i)
        bytes[i] == '\r' ? xml += "&#13;" : xml += bytes[i];
    std::free(bytes);
    return xml;
}

// Where two documents part, with what each has there; empty when they are the same.
std::string Difference(const std::string& ours, const std::string& theirs)
{
    size_t at = 0;
    while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at])
        ++at;
    if (at == ours.size() && at == theirs.size()) return {};
    const size_t from = at < 80 ? 0 : at - 80;
    return "at byte " + std::to_string(at) + " of " + std::to_string(ours.size()) + " and " +
           std::to_string(theirs.size()) + ":\nours:   " + ours.substr(from, 160) + "\ntheirs: " +
           theirs.substr(from, 160);
}

TEST(CFPropertyListPieces, LongContainersAreWrittenAsLibplistWritesTheWholeTree)
{
    CFMutableDictionaryRef tree = LongTree();
    CFDataRef ours = CFPropertyListCreateXMLData(nullptr, tree);
    ASSERT_NE(ours, nullptr);
    const std::string xml = BytesOf(ours);
    const std::string whole = LibplistWholeXml(tree);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(Difference(xml, whole), "");

    // plistlib reads the same tree from it as from the binary document.
    CFDataRef binary = CFPropertyListCreateData(nullptr, tree, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
    ASSERT_NE(binary, nullptr);
    testsupport::CommandResult plistlib = testsupport::RunPython(
        "import plistlib, sys\n"
        "data = sys.stdin.buffer.read()\n"
        "size = " + std::to_string(CFDataGetLength(binary)) + "\n"
        "print(plistlib.loads(data[size:]) == plistlib.loads(data[:size]))\n",
        BytesOf(binary) + xml);
    EXPECT_EQ(plistlib.status, 0);
    EXPECT_EQ(plistlib.out, "True\n") << plistlib.out.substr(0, 400);

    std::string why;
    CFPropertyListRef back = Read(xml, kCFPropertyListImmutable, &why);
    ASSERT_NE(back, nullptr) << why;
    EXPECT_TRUE(CFEqual(back, tree));
    CFRelease(back);
    CFRelease(binary);
    CFRelease(ours);
    CFRelease(tree);
}

// What a short container can't hold is refused in a long one too, with the same why, wherever in
// it: in the first piece, at a piece's end and just after it, in the last.
TEST(CFPropertyListPieces, WhatNoDocumentCarriesIsRefusedInALongContainerAsInAShortOne)
{
    CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("file:///tmp"), nullptr);
    CFTypeRef numberKey = Int(7);
    CFTypeRef tooDeep = NewArray();
    for (int level = 0; level < 520; ++level) {
        CFMutableArrayRef wrapper = NewArray();
        Add(wrapper, tooDeep);
        tooDeep = wrapper;
    }
    const auto remove = [](CFMutableDictionaryRef dictionary, const std::string& key) {
        CFStringRef name = CFStringCreateWithCString(nullptr, key.c_str(), kCFStringEncodingUTF8);
        CFDictionaryRemoveValue(dictionary, name);
        CFRelease(name);
    };
    using Plant = std::function<void(CFMutableDictionaryRef, const std::string& key)>;
    const struct
    {
        const char* name;
        Plant plant; // in the entry's place
        const char* why;
    } cases[] = {
        {"a text XML can't carry", [](auto d, const auto& key) { Set(d, key, Text("bell \x07")); }, "U+0007"},
        {"a key XML can't carry",
         [&](auto d, const auto& key) {
             remove(d, key);
             Set(d, key + "\x01", CFRetain(kCFBooleanTrue));
         },
         "U+0001"},
        // Its text sorts first.
        {"a key that is no text",
         [&](auto d, const auto& key) {
             remove(d, key);
             CFDictionarySetValue(d, numberKey, kCFBooleanTrue);
         },
         "key is not a string"},
        {"an object of another type", [&](auto d, const auto& key) { Set(d, key, CFRetain(url)); },
         "not a property-list type"},
        {"a value nested too deeply", [&](auto d, const auto& key) { Set(d, key, CFRetain(tooDeep)); },
         "nested too deeply"},
    };
    for (const auto& c : cases) {
        for (int entries : {10, 3000}) {
            std::vector<std::string> keys;
            for (int i = 0; i < entries; ++i)
                keys.push_back("entry." + std::to_string(i));
            std::sort(keys.begin(), keys.end());
            for (size_t at : entries == 10 ? std::vector<size_t>{0} : std::vector<size_t>{0, 1023, 1024, 2999}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(entries) + " entries, at " +
                             std::to_string(at));
                CFMutableDictionaryRef dictionary = Written("entry.", entries);
                c.plant(dictionary, keys[at]);
                CFMutableDictionaryRef root = NewDictionary();
                Set(root, "items", dictionary);
                CFErrorRef error = nullptr;
                CFDataRef data = CFPropertyListCreateData(nullptr, root, kCFPropertyListXMLFormat_v1_0, 0, &error);
                EXPECT_EQ(data, nullptr);
                ASSERT_NE(error, nullptr);
                CFStringRef text = CFErrorCopyDescription(error);
                char buffer[400] = "";
                CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
                EXPECT_NE(std::string(buffer).find(c.why), std::string::npos) << buffer;
                CFRelease(text);
                CFRelease(error);
                if (data) CFRelease(data);
                CFRelease(root);
            }
        }
    }
    CFRelease(tooDeep);
    CFRelease(numberKey);
    CFRelease(url);
}

} // namespace
