// Deeply nested property lists, XML and binary: refused before libplist (whose parsers and
// plist_free recurse) sees them, with the reader's usual error; lists at the cap are read.
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kCap = 512; // the deepest a value may lie, the root at 0

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    out.reserve(text.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Plist(const std::string& body)
{
    return "<plist version=\"1.0\">" + body + "</plist>";
}

// levels nested arrays around inner.
std::string Arrays(int levels, const std::string& inner)
{
    return Repeat("<array>", levels) + inner + Repeat("</array>", levels);
}

// A binary property list whose objects are containers (marker 0xA0 array, 0xD0 dictionary:
// keys, then values) of the objects they reference, or leaves (any other marker, followed by
// their bytes). 4-byte references and offsets; the root is object 0.
struct Object
{
    UInt8 marker;
    std::vector<uint32_t> refs;
    std::string bytes;
};

void BigEndian(std::string& out, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
}

std::string Binary(const std::vector<Object>& objects)
{
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const Object& object : objects) {
        offsets.push_back(out.size());
        const bool container = (object.marker & 0xF0) == 0xA0 || (object.marker & 0xF0) == 0xD0;
        const size_t count = (object.marker & 0xF0) == 0xD0 ? object.refs.size() / 2 : object.refs.size();
        if (!container) {
            out += char(object.marker) + object.bytes;
        } else if (count < 15) {
            out += char(object.marker | count);
        } else {
            out += char(object.marker | 0xF);
            out += char(0x12);
            BigEndian(out, count, 4);
        }
        for (uint32_t ref : object.refs)
            BigEndian(out, ref, 4);
    }
    const uint64_t table = out.size();
    for (uint64_t offset : offsets)
        BigEndian(out, offset, 4);
    out += std::string(6, '\0');
    out += char(4); // offset size
    out += char(4); // reference size
    BigEndian(out, objects.size(), 8);
    BigEndian(out, 0, 8);
    BigEndian(out, table, 8);
    return out;
}

constexpr UInt8 kArray = 0xA0, kDictionary = 0xD0, kTrue = 0x09;

// levels arrays, each holding the next (the last empty).
std::vector<Object> ArrayChain(uint32_t levels)
{
    std::vector<Object> objects;
    for (uint32_t i = 0; i < levels; ++i)
        objects.push_back(
            {kArray, i + 1 < levels ? std::vector<uint32_t>{i + 1} : std::vector<uint32_t>{}, ""});
    return objects;
}

// levels dictionaries, each holding the next under "k"; the last holds true.
std::vector<Object> DictionaryChain(uint32_t levels)
{
    std::vector<Object> objects;
    const uint32_t key = levels, leaf = levels + 1;
    for (uint32_t i = 0; i < levels; ++i)
        objects.push_back({kDictionary, {key, i + 1 < levels ? i + 1 : leaf}, ""});
    objects.push_back({0x51, {}, "k"}); // an ASCII string of 1
    objects.push_back({kTrue, {}, ""});
    return objects;
}

struct Case
{
    const char* name;
    std::string bytes;
    bool read;
    const char* why; // part of the refusal's text
};

std::vector<Case> Cases()
{
    const char* deep = "nested too deeply";
    std::vector<Case> cases = {
        {"XML: 513 arrays, the innermost empty at the cap", Plist(Arrays(kCap, "<array/>")), true, ""},
        {"XML: a string at the cap", Plist(Arrays(kCap, "<string>s</string>")), true, ""},
        {"XML: a string past the cap", Plist(Arrays(kCap + 1, "<string>s</string>")), false, deep},
        {"XML: an empty array past the cap", Plist(Arrays(kCap + 1, "<array />")), false, deep},
        {"XML: dictionaries to the cap",
         Plist(Repeat("<dict><key>k</key>", kCap) + "<true/>" + Repeat("</dict>", kCap)), true, ""},
        {"XML: dictionaries past the cap",
         Plist(Repeat("<dict><key>k</key>", kCap + 1) + "<true/>" + Repeat("</dict>", kCap + 1)), false,
         deep},
        {"XML: 300,000 arrays", Plist(Arrays(300000, "")), false, deep},
        {"XML: 300,000 dictionaries",
         Plist(Repeat("<dict><key>k</key>", 300000) + "<true/>" + Repeat("</dict>", 300000)), false, deep},
        {"XML: 300,000 arrays without a plist element", Arrays(300000, ""), false, deep},
        // Markup that holds no values counts for nothing.
        {"XML: comments, CDATA and instructions full of tags, at the cap",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n" +
             Plist(Arrays(kCap - 1, "<!-- " + Repeat("<array>", 1000) + " --><?pi " + Repeat("<dict>", 1000) +
                                        " ?><array><string><![CDATA[" + Repeat("<array>", 1000) +
                                        "]]></string></array>")),
         true, ""},
        // A second value at the top makes libplist wrap both in an array of its own.
        {"XML: a second value beside a tree at the cap", Plist(Arrays(kCap, "<array/>") + "<true/>"), false,
         deep},
        // Where quotes could hide the end of an instruction or a declaration, readers disagree
        // on what follows: one would see a comment, libplist the elements inside it.
        {"XML: a quoted \"?>\" before a comment",
         "<?xml a=\"?>\" <!-- ?>" + Plist(Arrays(300000, "")) + "-->", false, "quotes"},
        {"XML: a quoted '>' in a declaration before a comment",
         "<!DOCTYPE x \"a>b <!-- \" >" + Plist(Arrays(300000, "")) + "-->", false, "quotes"},
        {"XML: a tag with '>' in quotes", Plist("<array a=\"/>\">" + Arrays(300000, "") + "</array>"), false,
         "quotes"},
        {"XML: an internal subset", "<!DOCTYPE plist [ <!-- ]> -->" + Plist(Arrays(300000, "")), false,
         "'['"},
        {"binary: 513 arrays, the innermost empty at the cap", Binary(ArrayChain(kCap + 1)), true, ""},
        {"binary: 514 arrays", Binary(ArrayChain(kCap + 2)), false, deep},
        {"binary: 100,000 arrays", Binary(ArrayChain(100000)), false, deep},
        {"binary: 100,000 dictionaries", Binary(DictionaryChain(100000)), false, deep},
    };

    // Depth is by path: an empty array that the root holds, reached again from the end of a
    // chain at the cap.
    std::vector<Object> shared = ArrayChain(kCap + 1);
    const uint32_t emptyArray = uint32_t(shared.size());
    shared.push_back({kArray, {}, ""});
    shared[0].refs.push_back(emptyArray);
    cases.push_back({"binary: a chain at the cap and an array beside it", Binary(shared), true, ""});
    shared[kCap].refs.push_back(emptyArray);
    cases.push_back({"binary: that array reached again past the cap", Binary(shared), false, deep});

    // Sixty arrays, each holding the next twice: tiny, but 2^61 values once expanded.
    std::vector<Object> doubling;
    for (uint32_t i = 0; i < 60; ++i)
        doubling.push_back({kArray, {i + 1, i + 1}, ""});
    doubling.push_back({kTrue, {}, ""});
    cases.push_back({"binary: shared containers doubling 60 times", Binary(doubling), false, "more values"});

    cases.push_back({"binary: an array holding itself", Binary({{kArray, {0}, ""}}), false, ""});

    // One true held by a long array: shared leaves are what plistlib writes.
    std::vector<Object> leaves{{kArray, std::vector<uint32_t>(5000, 1), ""}, {kTrue, {}, ""}};
    cases.push_back({"binary: one value held 5000 times", Binary(leaves), true, ""});
    return cases;
}

TEST(CFPropertyListNesting, DeepListsAreRefusedAndListsAtTheCapRead)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        CFDataRef data =
            CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(c.bytes.data()), CFIndex(c.bytes.size()));
        CFErrorRef error = nullptr;
        CFPropertyListRef list =
            CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, &error);
        EXPECT_EQ(list != nullptr, c.read);
        if (list) CFRelease(list);
        if (!c.read) {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListReadCorruptError);
            CFRelease(error);
        }
        CFStringRef errorString = nullptr;
        list = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListMutableContainersAndLeaves,
                                               &errorString);
        EXPECT_EQ(list != nullptr, c.read);
        if (list) CFRelease(list);
        if (!c.read) {
            ASSERT_NE(errorString, nullptr);
            char text[200] = "";
            CFStringGetCString(errorString, text, sizeof text, kCFStringEncodingUTF8);
            EXPECT_NE(std::string(text).find(c.why), std::string::npos) << text;
            CFRelease(errorString);
        }
        CFRelease(data);
    }
}

// What we write at the cap we read back, in both formats.
TEST(CFPropertyListNesting, TreesAtTheCapRoundTrip)
{
    CFMutableArrayRef root = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef innermost = root;
    for (int depth = 1; depth <= kCap; ++depth) {
        CFMutableArrayRef next = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        CFArrayAppendValue(innermost, next);
        CFRelease(next);
        innermost = next;
    }
    for (CFPropertyListFormat format : {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0}) {
        CFDataRef data = CFPropertyListCreateData(nullptr, root, format, 0, nullptr);
        ASSERT_NE(data, nullptr);
        CFPropertyListRef back =
            CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
        ASSERT_NE(back, nullptr) << format;
        EXPECT_TRUE(CFEqual(back, root));
        CFRelease(back);
        CFRelease(data);
    }
    CFRelease(root);
}

} // namespace
