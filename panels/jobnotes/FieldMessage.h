// A warning of the job-notes table: localized format texts named by key with their arguments,
// and the bounded formatting that turns them into the text the message line shows.
#pragma once

#include <string>
#include <variant>
#include <vector>

// The longest message the table builds (the message line's buffer less its terminator).
constexpr size_t kFieldMessageLimit = 511;

using FieldArg = std::variant<long, std::string>;

struct FieldMessagePart
{
    std::string key;           // the key of the format text in the bundle's default table
    std::vector<FieldArg> args; // in the order of the format's conversions
    bool titled = false;       // shown as "title: text"
};

struct FieldMessage
{
    std::vector<FieldMessagePart> parts; // appended in order, separated by a space

    bool Empty() const { return parts.empty(); }
    void Add(std::string key, std::vector<FieldArg> args, bool titled = false)
    {
        parts.push_back(FieldMessagePart{std::move(key), std::move(args), titled});
    }
};

// Fills the format's %s, %d and %ld in order from args (%% gives %); a conversion whose argument
// is missing or of the other kind, and any other conversion, is written as it stands. The
// result is cut at kFieldMessageLimit bytes.
std::string FormatFieldText(const std::string& format, const std::vector<FieldArg>& args);

// The message's text: each part's format looked up by its key (the key itself when the table
// has no text for it), filled in, prefixed with the title where the part says so; cut at
// kFieldMessageLimit bytes. lookup answers the format text of a key, "" when there is none.
std::string RenderFieldMessage(const FieldMessage& message, const std::string& title,
                               std::string (*lookup)(const std::string& key));

// The text of the key in the panel bundle's default table, in the application text encoding.
std::string LocalizedFieldFormat(const std::string& key);
