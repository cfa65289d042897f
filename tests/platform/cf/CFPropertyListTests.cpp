// XML property lists: what we write Python's plistlib reads, what plistlib writes we read, and
// malformed input answers null with an error.
#include <CoreFoundation/CoreFoundation.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests the CoreFoundation property-list reader and writer through two sets of calls. The newer
// calls are CFPropertyListCreateData and CFPropertyListCreateWithData, which report a CFError. The
// older calls are CFPropertyListCreateXMLData and CFPropertyListCreateFromXMLData, which report an
// error string. Results are checked against each other and against Python's plistlib, run through
// testsupport::RunPython. Small helpers turn std::string into CFData and back, and build
// containers; Add and Set take over the caller's reference, so every value made for them is
// released once its container holds it. BinaryArray assembles binary documents byte by byte, so
// the reader can be fed exact objects chosen case by case.
CFDataRef DataOf(const std::string& bytes)
{
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
}

// Copies the bytes out, so the string stays valid after the data is released; embedded NUL bytes
// survive because the length is passed explicitly.
std::string BytesOf(CFDataRef data)
{
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data)));
}

// Used only on error texts for substring checks; the fixed buffer holds at most 399 bytes of text
// plus the terminator.
std::string Utf8(CFStringRef text)
{
    char buffer[400] = "";
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// Always a 64-bit number, so values past 32 bits such as 5000000000 are stored exactly.
CFNumberRef Int(SInt64 value) { return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value); }

// Takes ownership: the array retains the value through kCFTypeArrayCallBacks, so releasing here
// leaves the array as the only owner. Callers pass a freshly created object, or CFRetain a
// constant first.
void Add(CFMutableArrayRef array, CFTypeRef value)
{
    CFArrayAppendValue(array, value);
    CFRelease(value);
}

// Follows the same ownership rule as Add for the value; the key is built from a UTF-8 C string and
// released because the dictionary retains its own reference. Setting a key twice replaces the
// earlier value.
void Set(CFMutableDictionaryRef dictionary, const char* key, CFTypeRef value)
{
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFDictionarySetValue(dictionary, name, value);
    CFRelease(name);
    CFRelease(value);
}

CFMutableDictionaryRef NewDictionary()
{
    // The CF-type callbacks make the dictionary retain its keys and values and compare them by
    // CFEqual and CFHash, which Set's release and the deep CFEqual round-trip checks rely on.
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

CFMutableArrayRef NewArray() { return CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks); }

// Prints a plistlib value as canonical JSON (data as "b64:...").
const char* kDumpAsJson = "import base64, json, plistlib, sys\n"
                          "def plain(v):\n"
                          "    if isinstance(v, bytes): return 'b64:' + base64.b64encode(v).decode()\n"
                          "    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}\n"
                          "    if isinstance(v, list): return [plain(x) for x in v]\n"
                          "    return v\n"
                          "print(json.dumps(plain(plistlib.loads(sys.stdin.buffer.read())), sort_keys=True, "
                          "ensure_ascii=True))\n";

// One dictionary covers every writable type. plistlib must turn it into a fixed JSON text, and our
// reader must read it back deeply equal.
TEST(CFPropertyList, WrittenXmlIsReadByPlistlib)
{
    CFMutableDictionaryRef root = NewDictionary();
    CFMutableArrayRef integers = NewArray();
    // The 32-bit bounds plus one value past them, so both narrow and wide integers are written.
    for (SInt64 value : {0LL, -9LL, 81LL, 2147483647LL, -2147483648LL, 5000000000LL}) Add(integers, Int(value));
    Set(root, "integers", integers);
    // A NUL byte, a high byte, XML-special characters and a newline inside data must all survive
    // the base64 encoding.
    const UInt8 bytes[] = {0x00, 0x01, 0xFF, '<', '&', '\n'};
    Set(root, "data", CFDataCreate(nullptr, bytes, sizeof bytes));
    // Markup characters and a CDATA terminator must be escaped in string text, not copied raw.
    Set(root, "markup", CFStringCreateWithCString(nullptr, "a<b>&c\"d' ]]>", kCFStringEncodingUTF8));
    Set(root, "unicode", CFStringCreateWithCString(nullptr, "Caf\xC3\xA9 \xE2\x98\x95", kCFStringEncodingUTF8));
    CFMutableArrayRef nested = NewArray();
    CFMutableDictionaryRef inner = NewDictionary();
    CFMutableArrayRef list = NewArray();
    Add(list, Int(1));
    CFMutableDictionaryRef deep = NewDictionary();
    // CFRetain balances Set's release, since the caller does not own a constant string; the same
    // holds for kCFBooleanTrue below.
    Set(deep, "deep", CFRetain(CFSTR("x")));
    Add(list, deep);
    Set(inner, "inner", list);
    Add(nested, inner);
    Add(nested, NewArray());
    Set(root, "nested", nested);
    double real = 2.5;
    Set(root, "real", CFNumberCreate(nullptr, kCFNumberDoubleType, &real));
    Set(root, "flag", CFRetain(kCFBooleanTrue));
    Set(root, "empty", NewDictionary());

    CFDataRef xml = CFPropertyListCreateXMLData(nullptr, root);
    ASSERT_NE(xml, nullptr);
    testsupport::CommandResult result = testsupport::RunPython(kDumpAsJson, BytesOf(xml));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out,
              "{\"data\": \"b64:AAH/PCYK\", \"empty\": {}, \"flag\": true, \"integers\": [0, -9, 81, 2147483647, "
              "-2147483648, 5000000000], \"markup\": \"a<b>&c\\\"d' ]]>\", \"nested\": [{\"inner\": [1, {\"deep\": "
              "\"x\"}]}, []], \"real\": 2.5, \"unicode\": \"Caf\\u00e9 \\u2615\"}\n");

    // And it reads back equal.
    CFPropertyListFormat format = 0;
    // The format out-parameter must come back as XML.
    CFPropertyListRef back = CFPropertyListCreateWithData(nullptr, xml, kCFPropertyListImmutable, &format, nullptr);
    EXPECT_EQ(format, kCFPropertyListXMLFormat_v1_0);
    // CFEqual compares deeply, so every number, byte, string and nesting level must match.
    EXPECT_TRUE(CFEqual(back, root));
    CFRelease(back);
    CFRelease(xml);
    CFRelease(root);
}

// The job-ticket shape: one array of alternating sites and PostScript bytes.
TEST(CFPropertyList, AlternatingSitesAndDataReadByPlistlib)
{
    // Integers alternate with data in one flat array.
    CFMutableArrayRef entries = NewArray();
    Add(entries, Int(-9));
    Add(entries, DataOf("*QvImageShift"));
    Add(entries, Int(81));
    Add(entries, DataOf("%%BeginFeature: *QvImageShift True\n(x) pop\n%%EndFeature\n"));
    // Options 0 and no error pointer.
    CFDataRef xml = CFPropertyListCreateData(nullptr, entries, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
    // Python prints integers as they are and decodes each data item as text, one per line.
    testsupport::CommandResult result = testsupport::RunPython(
        "import plistlib, sys\nfor v in plistlib.loads(sys.stdin.buffer.read()):\n"
        "    print(v if isinstance(v, int) else v.decode())\n",
        BytesOf(xml));
    // The final blank line appears because the last data item ends in a newline and print adds
    // another.
    EXPECT_EQ(result.out, "-9\n*QvImageShift\n81\n%%BeginFeature: *QvImageShift True\n(x) pop\n%%EndFeature\n\n");
    CFRelease(xml);
    CFRelease(entries);
}

TEST(CFPropertyList, PlistlibFilesAreRead)
{
    // plistlib writes the same dictionary once as XML and once as binary, and the older
    // FromXMLData call must read both.
    for (const char* format : {"FMT_XML", "FMT_BINARY"}) {
        std::string program = std::string("import plistlib, sys\n"
                                          "v = {'PCFILENAME': ['A.PPD', 'b.ppd'], 'n': -42, 'big': 2**40, 'r': 0.125,\n"
                                          "     't': True, 'f': False, 'd': bytes([0, 200, 255]),\n"
                                          "     's': 'x < y & \\u00e9', 'nest': [{'k': []}]}\n"
                                          "sys.stdout.buffer.write(plistlib.dumps(v, fmt=plistlib.") +
                              format + "))\n";
        testsupport::CommandResult result = testsupport::RunPython(program);
        ASSERT_EQ(result.status, 0) << format;
        // plistlib's stdout bytes become the document read here.
        CFDataRef data = DataOf(result.out);
        CFStringRef error = nullptr;
        CFPropertyListRef list = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &error);
        ASSERT_NE(list, nullptr) << format;
        EXPECT_EQ(error, nullptr);
        auto root = static_cast<CFDictionaryRef>(list);
        ASSERT_EQ(CFGetTypeID(root), CFDictionaryGetTypeID());
        auto names = static_cast<CFArrayRef>(CFDictionaryGetValue(root, CFSTR("PCFILENAME")));
        // The count is asserted before index 1 is read, so a short array stops the test instead of
        // reading out of range.
        ASSERT_EQ(CFArrayGetCount(names), 2);
        EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(names, 1), CFSTR("b.ppd")));
        SInt32 n = 0;
        // -42 fits in SInt32, so asking for the narrower type still yields the exact value.
        CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(root, CFSTR("n"))), kCFNumberSInt32Type, &n);
        EXPECT_EQ(n, -42);
        SInt64 big = 0;
        // 2**40 needs 64 bits, so it is read back as SInt64.
        CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(root, CFSTR("big"))), kCFNumberSInt64Type, &big);
        EXPECT_EQ(big, 1LL << 40);
        double r = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(root, CFSTR("r"))), kCFNumberDoubleType, &r);
        EXPECT_EQ(r, 0.125);
        // Booleans are compared by pointer, so the reader must return the shared kCFBooleanTrue
        // and kCFBooleanFalse objects.
        EXPECT_EQ(CFDictionaryGetValue(root, CFSTR("t")), kCFBooleanTrue);
        EXPECT_EQ(CFDictionaryGetValue(root, CFSTR("f")), kCFBooleanFalse);
        auto bytes = static_cast<CFDataRef>(CFDictionaryGetValue(root, CFSTR("d")));
        EXPECT_EQ(BytesOf(bytes), std::string("\x00\xC8\xFF", 3));
        CFStringRef expected = CFStringCreateWithCString(nullptr, "x < y & \xC3\xA9", kCFStringEncodingUTF8);
        EXPECT_TRUE(CFEqual(CFDictionaryGetValue(root, CFSTR("s")), expected));
        CFRelease(expected);
        CFRelease(list);
        CFRelease(data);
    }
}

TEST(CFPropertyList, MalformedInputAnswersNullWithAnError)
{
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    // Every case must fail through both reading calls: empty input, non-XML text, a mismatched
    // closing tag, a document cut off inside a string, a date element, a binary header followed by
    // three bytes and no trailer, invalid UTF-8 in a string, and 2000 opening brackets.
    const std::string cases[] = {
        "",
        "garbage",
        header + "<array><integer>1</array></plist>",
        header + "<dict><key>a</key><string>unterminated",
        header + "<date>2003-01-01T00:00:00Z</date></plist>",
        std::string("bplist00\x01\x02\x03", 11),
        header + "<string>\xFF\xFE</string></plist>",
        header + std::string(2000, '<') + "</plist>",
    };
    for (const std::string& text : cases) {
        CFDataRef data = DataOf(text);
        CFStringRef errorString = nullptr;
        // The older call must answer null and still hand back an error string, which the test then
        // owns and releases.
        EXPECT_EQ(CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &errorString), nullptr)
            << text.substr(0, 60);
        EXPECT_NE(errorString, nullptr);
        if (errorString) CFRelease(errorString);
        CFErrorRef error = nullptr;
        // The newer call runs with options 0 and no format pointer; each case must give a
        // read-corrupt CFError in the Cocoa domain.
        EXPECT_EQ(CFPropertyListCreateWithData(nullptr, data, 0, nullptr, &error), nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListReadCorruptError);
        EXPECT_TRUE(CFEqual(CFErrorGetDomain(error), kCFErrorDomainCocoa));
        CFRelease(error);
        CFRelease(data);
    }
    // Null data with no error pointer must simply answer null.
    EXPECT_EQ(CFPropertyListCreateFromXMLData(nullptr, nullptr, 0, nullptr), nullptr);
}

// Only property-list types may be written, so a URL inside an array makes both writers fail.
TEST(CFPropertyList, WritingSomethingElseFails)
{
    CFMutableArrayRef array = NewArray();
    CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("file:///tmp/x"), nullptr);
    // Add releases the URL, so the array holds the only reference.
    Add(array, url);
    EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, array), nullptr);
    CFErrorRef error = nullptr;
    EXPECT_EQ(CFPropertyListCreateData(nullptr, array, kCFPropertyListXMLFormat_v1_0, 0, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListWriteInvalidError);
    CFRelease(error);
    CFRelease(array);

    // Dictionary keys must be strings, so a number key makes the older writer refuse the whole
    // dictionary.
    int key = 1;
    CFNumberRef numberKey = CFNumberCreate(nullptr, kCFNumberIntType, &key);
    CFMutableDictionaryRef dictionary = NewDictionary();
    // CFDictionarySetValue is called directly because Set only builds string keys; numberKey is
    // released separately since the dictionary holds its own retain.
    CFDictionarySetValue(dictionary, numberKey, CFSTR("v"));
    EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, dictionary), nullptr);
    CFRelease(dictionary);
    CFRelease(numberKey);
}

// A string goes into an XML document only when XML can carry it (plistlib and our reader then
// read back the same text, a carriage return included); otherwise writing fails with an error,
// as a key or a value. The binary format carries every character but U+0000.
TEST(CFPropertyList, XmlCarriesAStringOrRefusesIt)
{
    struct Case
    {
        // The label shown by SCOPED_TRACE when a check fails.
        const char* name;
        std::string text;  // UTF-8
        bool xml;          // written as XML
    } cases[] = {
        {"tab and line feed", "a\tb\nc", true},
        {"carriage returns", "a\rb\r\nc\r", true},
        {"delete and C1 control", "a\x7F" "b\xC2\x85" "c", true},
        {"astral character", "\xF0\x9F\x98\x80", true},
        {"U+0000", std::string("a\0b", 3), false},
        {"U+0001", "a\x01", false},
        {"vertical tab", "a\x0B" "b", false},
        {"form feed", "\x0C", false},
        {"escape", "\x1B[0m", false},
        {"U+001F", "\x1F", false},
        {"U+FFFE", "a\xEF\xBF\xBE", false},
        {"U+FFFF", "\xEF\xBF\xBF", false},
    };
    // Every written document goes to plistlib in one run, which answers each key and value as
    // UTF-8; documents and answers end in NUL, which none of them holds.
    std::string documents, expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing false means no external representation, so the bytes are read as plain UTF-8;
        // every case is valid UTF-8, so creation must succeed.
        CFStringRef text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(c.text.data()),
                                                   CFIndex(c.text.size()), kCFStringEncodingUTF8, false);
        ASSERT_NE(text, nullptr);
        CFMutableDictionaryRef root = NewDictionary();
        // The same string serves as key and value, so a single writer result covers both
        // positions.
        CFDictionarySetValue(root, text, text);
        CFErrorRef error = nullptr;
        CFDataRef xml = CFPropertyListCreateData(nullptr, root, kCFPropertyListXMLFormat_v1_0, 0, &error);
        CFDataRef older = CFPropertyListCreateXMLData(nullptr, root);
        // Both XML writers must accept or refuse each case alike.
        EXPECT_EQ(xml != nullptr, c.xml);
        EXPECT_EQ(older != nullptr, c.xml);
        if (xml) {
            EXPECT_EQ(error, nullptr);
            // Each accepted document ends in a NUL; expected grows by key then value, each ending
            // in a NUL, the order Python writes them.
            documents += BytesOf(xml) + '\0';
            expected += c.text + '\0' + c.text + '\0';
            CFPropertyListRef back = CFPropertyListCreateWithData(nullptr, xml, kCFPropertyListImmutable, nullptr, nullptr);
            EXPECT_TRUE(back && CFEqual(back, root));
            if (back) CFRelease(back);
            // The older writer must produce byte-identical XML; comparing against an empty string
            // makes a missing older document fail.
            EXPECT_EQ(BytesOf(xml), older ? BytesOf(older) : "");
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListWriteInvalidError);
            CFRelease(error);
        }
        CFDataRef binary = CFPropertyListCreateData(nullptr, root, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
        // The binary writer refuses only texts holding a NUL. For example, the "U+0000" case fails
        // here, while the "U+FFFF" case is written.
        EXPECT_EQ(binary == nullptr, c.text.find('\0') != std::string::npos);
        if (binary) {
            CFPropertyListRef back = CFPropertyListCreateWithData(nullptr, binary, kCFPropertyListImmutable, nullptr, nullptr);
            EXPECT_TRUE(back && CFEqual(back, root));
            if (back) CFRelease(back);
            CFRelease(binary);
        }
        if (older) CFRelease(older);
        if (xml) CFRelease(xml);
        CFRelease(root);
        CFRelease(text);
    }
    // Splitting on NUL leaves an empty piece after the last terminator, which [:-1] drops.
    const testsupport::CommandResult read = testsupport::RunPython(
        "import plistlib, sys\n"
        "for document in sys.stdin.buffer.read().split(b'\\0')[:-1]:\n"
        "    for k, v in plistlib.loads(document).items(): sys.stdout.buffer.write(k.encode() + b'\\0' + v.encode() + b'\\0')\n",
        documents);
    ASSERT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, expected);
}

// A binary property list of an array holding the first items of the given objects (marker and
// bytes each; object 0 is the array), 1-byte offsets and references.
std::string BinaryArray(const std::vector<std::string>& objects, size_t items)
{
    // The layout is the 8-byte magic, then object 0 (the array), then the given objects, then a
    // one-byte offset table, then a 32-byte trailer.
    std::string out = "bplist00";
    // An array marker holds its count in the low nibble, so items must stay below 15 for this
    // one-byte form.
    out += char(0xA0 | items);
    // Reference i+1 points to the (i+1)th given object, so the array holds the first items
    // objects.
    for (size_t i = 0; i < items; ++i)
        out += char(i + 1);
    // Object 0 starts right after the 8-byte header.
    std::vector<size_t> offsets{8};
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    // Every offset and the table position are written as single bytes, so the whole body must stay
    // under 256 bytes.
    const size_t table = out.size();
    for (size_t offset : offsets)
        out += char(offset);
    // The trailer opens with six unused bytes, then sets both the offset size and the reference
    // size to 1.
    out += std::string(6, '\0') + char(1) + char(1);
    // Three 8-byte big-endian fields follow: the object count, the top object (0) and the
    // offset-table position. For example, objects {"\x53a\0b"} with items 1 puts the array at 8 as
    // 0xA1 0x01, the string at 10, and the table at 14 holding 8 and 10; the count is 2 and the
    // document is 48 bytes.
    out += std::string(7, '\0') + char(offsets.size()) + std::string(8, '\0') + std::string(7, '\0') + char(table);
    return out;
}

// U+0000 in a string or key is refused before libplist sees it (it cut an ASCII string short at
// it, and aborted on one in XML text or a UTF-16 string), in both formats and through every
// reading call; NUL bytes in data are data.
TEST(CFPropertyList, UPlus0000InATextIsRefused)
{
    // A one-byte string, so concatenation carries the NUL along instead of ending at it.
    const std::string nul(1, '\0');
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    // Binary objects use the format's marker bytes: 0x5n for an ASCII string of n bytes, 0x6n for
    // a UTF-16 string of n units, 0x4n for data of n bytes, 0xDn for a dictionary with n key then
    // n value references, 0xAn for an array, and 0x09 for true. why is the text an error must
    // contain.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* why; // null: read
    } cases[] = {
        {"XML string", head + "<array><string>" + nul + "</string></array></plist>\n", "NUL byte"},
        {"XML string, NUL inside", head + "<array><string>a" + nul + "b</string></array></plist>", "NUL byte"},
        {"XML key", head + "<dict><key>k" + nul + "</key><true/></dict></plist>", "NUL byte"},
        {"XML comment", head + "<!-- " + nul + " --><array/></plist>", "NUL byte"},
        {"XML character reference", head + "<array><string>&#0;</string></array></plist>", "well-formed"},
        {"binary ASCII string", BinaryArray({"\x53" "a" + nul + "b"}, 1), "U+0000"},
        {"binary UTF-16 string", BinaryArray({"\x62" + nul + "a" + nul + nul}, 1), "U+0000"},
        {"binary dictionary key", BinaryArray({std::string("\xD1\x02\x03", 3), "\x51" + nul, "\x09"}, 1), "U+0000"},
        {"binary string held twice", BinaryArray({"\xA2\x02\x02", "\x52" + nul + "x"}, 2), "U+0000"},
        {"binary data", BinaryArray({"\x43" + nul + nul + "x"}, 1), nullptr},
        {"binary UTF-16 string of U+0100", BinaryArray({"\x61\x01" + nul}, 1), nullptr},
        {"XML data", head + "<array><data>AAA=</data></array></plist>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFDataRef data = DataOf(c.bytes);
        CFErrorRef error = nullptr;
        CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, &error);
        // A read must succeed exactly when why is null.
        EXPECT_EQ(list != nullptr, c.why == nullptr);
        if (list) CFRelease(list);
        if (error) {
            CFStringRef description = CFErrorCopyDescription(error);
            // A returned error must describe its cause with the why text; "-" is the text looked
            // for when a readable case still reports an error.
            EXPECT_NE(Utf8(description).find(c.why ? c.why : "-"), std::string::npos);
            CFRelease(description);
            CFRelease(error);
        }
        CFStringRef errorString = nullptr;
        // The older call runs with mutable containers and leaves, so the refusal is checked on the
        // mutable path too, with the same why text.
        list = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListMutableContainersAndLeaves, &errorString);
        EXPECT_EQ(list != nullptr, c.why == nullptr);
        if (list) CFRelease(list);
        if (errorString) {
            EXPECT_NE(Utf8(errorString).find(c.why ? c.why : "-"), std::string::npos);
            CFRelease(errorString);
        }
        CFRelease(data);
    }
}

// Long binary arrays and dictionaries read as they were written (each item is reached in turn,
// not looked up from the start of its container).
TEST(CFPropertyList, LongBinaryArraysAndDictionariesRead)
{
    CFMutableArrayRef array = NewArray();
    CFMutableDictionaryRef dictionary = NewDictionary();
    // 60000 array items plus a 20000-entry dictionary as the last item.
    for (int i = 0; i < 60000; ++i) {
        // Even i gives the string "item i" and odd i gives a number; the CFTypeRef cast gives both
        // branches of the conditional one type.
        Add(array, i % 2 ? CFTypeRef(Int(i)) : CFStringCreateWithFormat(nullptr, nullptr, CFSTR("item %d"), i));
        if (i < 20000) Set(dictionary, ("key " + std::to_string(i)).c_str(), Int(i));
    }
    Add(array, dictionary);
    CFDataRef binary = CFPropertyListCreateData(nullptr, array, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
    ASSERT_NE(binary, nullptr);
    CFPropertyListRef back = CFPropertyListCreateWithData(nullptr, binary, kCFPropertyListImmutable, nullptr, nullptr);
    ASSERT_NE(back, nullptr);
    // The deep CFEqual checks every item in order and every dictionary entry by key.
    EXPECT_TRUE(CFEqual(back, array));
    CFRelease(back);
    CFRelease(binary);
    CFRelease(array);
}

TEST(CFPropertyList, MutabilityOptions)
{
    // Index 0 is a string, index 1 is data, and index 2 is a dictionary holding an empty array.
    CFDataRef xml = DataOf("<plist version=\"1.0\"><array><string>s</string><data>AAE=</data>"
                           "<dict><key>k</key><array/></dict></array></plist>");
    CFPropertyListRef immutable = CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListImmutable, nullptr);
    // Immutable results must abort with a message containing "immutable" when mutated; the cast
    // only reaches the mutating call, and EXPECT_DEATH runs it in a child process.
    EXPECT_DEATH(CFArrayAppendValue((CFMutableArrayRef)immutable, CFSTR("x")), "immutable");
    auto frozen = (CFMutableDictionaryRef)CFArrayGetValueAtIndex((CFArrayRef)immutable, 2);
    EXPECT_DEATH(CFDictionarySetValue(frozen, CFSTR("new"), CFSTR("v")), "immutable");

    // Mutable containers, but leaves such as the string stay immutable.
    auto containers = (CFMutableArrayRef)CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListMutableContainers, nullptr);
    CFArrayAppendValue(containers, CFSTR("x"));
    auto inner = (CFMutableDictionaryRef)CFArrayGetValueAtIndex(containers, 2);
    CFDictionarySetValue(inner, CFSTR("new"), CFSTR("v"));
    // The original key "k" plus "new".
    EXPECT_EQ(CFDictionaryGetCount(inner), 2);
    EXPECT_DEATH(CFStringAppend((CFMutableStringRef)CFArrayGetValueAtIndex(containers, 0), CFSTR("x")), "immutable");

    // Both containers and leaves are mutable, so the string and the data can grow.
    auto leaves =
        (CFArrayRef)CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListMutableContainersAndLeaves, nullptr);
    CFStringAppend((CFMutableStringRef)CFArrayGetValueAtIndex(leaves, 0), CFSTR("!"));
    CFDataAppendBytes((CFMutableDataRef)CFArrayGetValueAtIndex(leaves, 1), reinterpret_cast<const UInt8*>("z"), 1);
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(leaves, 0), CFSTR("s!")));
    // The data leaf must be one byte longer after the append.
    EXPECT_EQ(CFDataGetLength((CFDataRef)CFArrayGetValueAtIndex(leaves, 1)), 3);

    CFRelease(leaves);
    CFRelease(containers);
    CFRelease(immutable);
    CFRelease(xml);
}

TEST(CFPropertyList, BinaryRoundTrip)
{
    CFMutableArrayRef array = NewArray();
    Add(array, Int(-1));
    // The euro sign makes the string non-ASCII.
    Add(array, CFStringCreateWithCString(nullptr, "\xE2\x82\xAC", kCFStringEncodingUTF8));
    CFDataRef binary = CFPropertyListCreateData(nullptr, array, kCFPropertyListBinaryFormat_v1_0, 0, nullptr);
    ASSERT_NE(binary, nullptr);
    // Binary output must begin with the magic that the reader uses to detect the format.
    EXPECT_EQ(BytesOf(binary).substr(0, 8), "bplist00");
    CFPropertyListFormat format = 0;
    // Options 0 is kCFPropertyListImmutable; format must come back as binary.
    CFPropertyListRef back = CFPropertyListCreateWithData(nullptr, binary, 0, &format, nullptr);
    EXPECT_EQ(format, kCFPropertyListBinaryFormat_v1_0);
    EXPECT_TRUE(CFEqual(back, array));
    CFRelease(back);
    CFRelease(binary);
    CFRelease(array);
}

}  // namespace
