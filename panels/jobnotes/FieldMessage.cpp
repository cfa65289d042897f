/*
 * Builds the job-notes table's warning text. Each part's key is looked up as a localized format,
 * its %s and %d conversions are filled from typed arguments, and the parts are joined, all bounded
 * by kFieldMessageLimit.
 */
#include "FieldMessage.h"

#include "PDE/PDEBundle.h"

#include <cstdio>

std::string FormatFieldText(const std::string& format, const std::vector<FieldArg>& args)
{
    std::string out;
    size_t next = 0;
    // The loop stops once the limit is reached, but a single argument can carry the text past it,
    // which is why the text is cut after the loop.
    for (size_t i = 0; i < format.size() && out.size() < kFieldMessageLimit; ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        size_t length = 2;
        char conversion = format[i + 1];
        // "%ld" is read as "%d" over three characters, while "%l" followed by anything else is
        // copied as two characters.
        if (conversion == 'l' && i + 2 < format.size() && format[i + 2] == 'd') {
            conversion = 'd';
            length = 3;
        }
        if (conversion == '%') {
            out += '%';
        } else if (conversion == 's' && next < args.size() && std::holds_alternative<std::string>(args[next])) {
            out += std::get<std::string>(args[next++]);
        } else if (conversion == 'd' && next < args.size() && std::holds_alternative<long>(args[next])) {
            out += std::to_string(std::get<long>(args[next++]));
        } else {
            // An unmatched conversion is copied as it stands and uses up no argument, so "%s %d"
            // with {3} gives "%s 3".
            out.append(format, i, length);
        }
        i += length - 1;
    }
    if (out.size() > kFieldMessageLimit) out.resize(kFieldMessageLimit);
    return out;
}

std::string RenderFieldMessage(const FieldMessage& message, const std::string& title,
                               std::string (*lookup)(const std::string& key))
{
    std::string out;
    for (const FieldMessagePart& part : message.parts) {
        std::string format = lookup ? lookup(part.key) : std::string();
        // Falling back to the key lets a key written as a format text work without a table entry.
        std::string text = FormatFieldText(format.empty() ? part.key : format, part.args);
        if (part.titled) text = title + ": " + text;
        if (!out.empty()) out += ' ';
        out += text;
    }
    if (out.size() > kFieldMessageLimit) out.resize(kFieldMessageLimit);
    return out;
}

std::string LocalizedFieldFormat(const std::string& key)
{
    CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
    if (!cfKey) return {};
    char buffer[kFieldMessageLimit + 1];
    unsigned long length = PDEBundle::GetLocalizedString(cfKey, buffer, sizeof buffer);
    CFRelease(cfKey);
    return std::string(buffer, length);
}
