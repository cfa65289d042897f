/*
 * Renders a Report in two forms from the same fields. writeText writes a readable listing: the PPD
 * check, control dumps, then each panel with its statuses, summary, own print-settings items and
 * job ticket, then the items that no panel claims through IsPanelItem, refusals, cancel, beeps and
 * alerts. writeJson builds one Json tree with the same facts, lists every print-settings item once
 * at the root instead of per panel, and adds the errors list that the text form leaves out. In
 * JSON, absent values are written as null instead of being left out.
 */
#include "Report.h"

#include "CFText.h"

namespace pdehost {

bool IsPanelItem(const TicketItemReport& item, const std::string& bundleID)
{
    // A prefix test on either field; compare returns non-zero when the field is shorter than the
    // identifier. For "com.x.VnTl", a key "com.x.VnTl.offset" with an empty client matches. An
    // empty identifier matches nothing, where a bare prefix test would match every item.
    return !bundleID.empty() &&
           (item.client.compare(0, bundleID.size(), bundleID) == 0 || item.key.compare(0, bundleID.size(), bundleID) == 0);
}

std::string FourCharText(OSType code)
{
    std::string bytes;
    // Most significant byte first, the order in which the code's characters are written:
    // 0x41424344 gives "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char((code >> shift) & 0xFF);
    return EscapedText(bytes);
}

namespace {

// A string as it is, data as its size, anything else as JSON.
void WriteItem(std::ostream& out, const TicketItemReport& item, const char* indent)
{
    out << indent << item.key << " [" << item.client << "] " << item.type << " = ";
    // The string branch trusts type: an item typed "string" must hold a CFString. Its text is
    // streamed in pieces instead of being built as one std::string, so a long value is not held
    // twice.
    if (item.type == "string")
        Utf8Pieces(static_cast<CFStringRef>(item.value.get()),
                   [&](const char* bytes, size_t size) { out.write(bytes, std::streamsize(size)); });
    else
        Json::Value(item.value.get(), true).write(out);
    out << "\n";
}

// One line a parse error or warning: PATH:LINE: error CODE (fatal): TEXT (KEYWORD).
void WriteParseRecords(std::ostream& out, const std::string& path, const std::vector<PPDParseError>& records,
                       const char* what)
{
    for (const PPDParseError& record : records) {
        out << "    " << path << (record.line > 0 ? ":" + std::to_string(record.line) : "") << ": " << what << " "
            << record.code << (record.fatal ? " (fatal)" : "") << ": " << record.text;
        if (!record.keyword.empty()) out << " (" << EscapedText(record.keyword) << ")";
        out << "\n";
    }
}

Json ParseRecordsJson(const std::vector<PPDParseError>& records, bool withFatal)
{
    Json list = Json::Array();
    for (const PPDParseError& record : records) {
        Json& item = list.push(Json::Object());
        item.set("line", static_cast<long long>(record.line));
        item.set("code", record.code);
        // Warnings are written without the field, since a warning is never fatal.
        if (withFatal) item.set("fatal", record.fatal);
        item.set("text", record.text);
        // An empty keyword becomes null instead of "".
        item.set("keyword", record.keyword.empty() ? Json() : Json(record.keyword));
    }
    return list;
}

Json StatusJson(const std::optional<OSStatus>& status)
{
    // null for a call that never ran, which keeps it apart from a real answer of noErr.
    return status ? Json(static_cast<long long>(*status)) : Json();
}

Json ItemsJson(const std::vector<TicketItemReport>& items)
{
    Json array = Json::Array();
    for (const TicketItemReport& item : items) {
        Json& entry = array.push(Json::Object());
        entry.set("key", item.key);
        entry.set("client", item.client);
        entry.set("type", item.type);
        entry.set("value", Json::Value(item.value.get(), false));
    }
    return array;
}

}  // namespace

void Report::writeText(std::ostream& out) const
{
    if (ppd) {
        out << "PPD: " << ppd->path << "\n";
        // The name is quoted and escaped, so an empty name or one with stray bytes stays visible;
        // "none" means the PPD has no *PCFileName.
        out << "  *PCFileName: " << (ppd->pcFileName ? "\"" + EscapedText(*ppd->pcFileName) + "\"" : "none") << "\n";
        out << "  parse errors:" << (ppd->errors.empty() ? " none" : "") << "\n";
        WriteParseRecords(out, ppd->path, ppd->errors, "error");
        // The heading appears only when there are warnings; with none, the call below writes
        // nothing.
        if (!ppd->warnings.empty()) out << "  warnings:\n";
        WriteParseRecords(out, ppd->path, ppd->warnings, "warning");
    }
    for (const ControlDump& dump : dumps) out << dump.text;
    for (const PanelReport& panel : panels) {
        out << "Panel " << panel.name << " (" << panel.bundleID << ")\n";
        out << "  creator '" << FourCharText(panel.creator) << "', title \"" << panel.title << "\", pane "
            << panel.width << " x " << panel.height << "\n";
        // A declined panel gets only its header, Initialize's answer and the reason; its statuses,
        // summary, settings and job ticket are skipped.
        if (panel.declined) {
            out << "  left out: Initialize answered " << panel.initialize << "\n";
            out << "  reason: " << panel.leftOutReason << "\n";
            continue;
        }
        // value_or(noErr) keeps a Sync that never ran silent; when the test passes, the optional
        // holds a value for the dereference below.
        if (panel.syncStatus.value_or(noErr) != noErr)
            out << "  Sync to tickets failed: " << *panel.syncStatus
                << (panel.syncProblem.empty() ? "" : " (" + panel.syncProblem + ")") << "\n";
        if (panel.reopenStatus.value_or(noErr) != noErr)
            out << "  Sync from tickets (reopen) failed: " << *panel.reopenStatus << "\n";
        out << "  summary:\n";
        // A title that ends in its own colon gets no second one.
        for (const auto& [title, value] : panel.summary)
            out << "    " << title << (!title.empty() && title.back() == ':' ? " " : ": ") << value << "\n";
        out << "  print settings:\n";
        // panel.items holds only this panel's items; the loop after the panels lists the rest.
        for (const TicketItemReport& item : panel.items) WriteItem(out, item, "    ");
        if (panel.jobTicket) {
            out << "  job ticket " << panel.jobTicket->path << ":\n";
            if (!panel.jobTicket->error.empty()) out << "    unreadable: " << panel.jobTicket->error << "\n";
            for (const InjectionEntry& entry : panel.jobTicket->entries)
                out << "    " << entry.site << ": " << EscapedText(entry.bytes) << "\n";
        } else {
            out << "  job ticket: none\n";
        }
    }
    out << "Other print settings:\n";
    for (const TicketItemReport& item : printSettings) {
        bool panelItem = false;
        // Each item is checked against every panel, so an item claimed by any of them is left out
        // here.
        for (const PanelReport& panel : panels) panelItem = panelItem || IsPanelItem(item, panel.bundleID);
        if (!panelItem) WriteItem(out, item, "  ");
    }
    for (const ScriptLine& refusal : printRefused) {
        out << "Print refused: the dialog stayed open (";
        if (refusal.line > 0)
            out << refusal.script << ":" << refusal.line << ")\n";
        else
            out << "the final commit)\n";
    }
    if (cancelled)
        out << "Cancelled: the dialog ended at its Cancel button (" << cancelled->script << ":" << cancelled->line
            << "); no panel was synced after it\n";
    out << "Beeps: " << beeps << "\n";
    out << "Alerts: " << alerts.size() << "\n";
    for (const AlertReport& alert : alerts) {
        if (alert.window) {
            out << "  window \"" << alert.message << "\":";
            for (const std::string& text : alert.texts) out << " \"" << text << "\"";
        } else {
            out << "  \"" << alert.message << "\" \"" << alert.explanation << "\"";
        }
        // An alert never answered prints "not answered" and no button.
        out << (alert.answer.empty() ? " not answered" : " answered " + alert.answer + " (\"" + alert.button + "\")")
            << (alert.shown ? ", shown" : ", not shown") << "\n";
    }
}

void Report::writeJson(std::ostream& out) const
{
    Json root = Json::Object();
    if (ppd) {
        Json& entry = root.set("ppd", Json::Object());
        entry.set("path", ppd->path);
        // null when the PPD has no *PCFileName, so the key is always present.
        entry.set("pcFileName", ppd->pcFileName ? Json(*ppd->pcFileName) : Json());
        entry.set("errors", ParseRecordsJson(ppd->errors, true));
        entry.set("warnings", ParseRecordsJson(ppd->warnings, false));
    }
    Json& panelList = root.set("panels", Json::Array());
    for (const PanelReport& panel : panels) {
        Json& entry = panelList.push(Json::Object());
        entry.set("name", panel.name);
        entry.set("bundleId", panel.bundleID);
        entry.set("creator", FourCharText(panel.creator));
        entry.set("title", panel.title);
        entry.set("width", static_cast<long long>(panel.width));
        entry.set("height", static_cast<long long>(panel.height));
        entry.set("initialize", static_cast<long long>(panel.initialize));
        entry.set("declined", panel.declined);
        entry.set("acceptsPPD", panel.acceptsPPD);
        entry.set("syncStatus", StatusJson(panel.syncStatus));
        entry.set("syncProblem", panel.syncProblem.empty() ? Json() : Json(panel.syncProblem));
        entry.set("reopenStatus", StatusJson(panel.reopenStatus));
        Json& summary = entry.set("summary", Json::Array());
        for (const auto& [title, value] : panel.summary) {
            Json& line = summary.push(Json::Object());
            line.set("title", title);
            line.set("value", value);
        }
        // A panel without a job ticket gets null and skips the rest of its entry.
        if (!panel.jobTicket) {
            entry.set("jobTicket", Json());
            continue;
        }
        Json& ticket = entry.set("jobTicket", Json::Object());
        ticket.set("path", panel.jobTicket->path);
        // "error" appears only when the file could not be read; the entries list is written either
        // way, possibly empty.
        if (!panel.jobTicket->error.empty()) ticket.set("error", panel.jobTicket->error);
        Json& entries = ticket.set("entries", Json::Array());
        for (const InjectionEntry& injection : panel.jobTicket->entries) {
            Json& item = entries.push(Json::Object());
            item.set("site", injection.site);
            item.set("text", injection.bytes);
            // Each entry's bytes go out twice, as text and as Base64.
            item.set("base64", Base64(injection.bytes));
        }
    }
    // Every item, whether a panel's or not; the panel entries above carry no items of their own.
    root.set("printSettings", ItemsJson(printSettings));
    Json& dumpList = root.set("dumps", Json::Array());
    for (const ControlDump& dump : dumps) dumpList.push(dump.json);
    Json& refusals = root.set("printRefused", Json::Array());
    for (const ScriptLine& refusal : printRefused)
        refusals.push(refusal.line > 0 ? Json(refusal.line) : Json());
    // Likewise only the line of the Cancel, or null when the dialog was not cancelled.
    root.set("cancelled", cancelled ? Json(cancelled->line) : Json());
    root.set("beeps", beeps);
    Json& alertList = root.set("alerts", Json::Array());
    for (const AlertReport& alert : alerts) {
        Json& entry = alertList.push(Json::Object());
        if (alert.window) {
            entry.set("window", alert.message);
            Json& texts = entry.set("texts", Json::Array());
            for (const std::string& text : alert.texts) texts.push(text);
        } else {
            entry.set("message", alert.message);
            entry.set("explanation", alert.explanation);
        }
        entry.set("answer", alert.answer.empty() ? Json() : Json(alert.answer));
        // Both answer and button are null for an alert never answered, decided by answer alone.
        entry.set("button", alert.answer.empty() ? Json() : Json(alert.button));
        entry.set("shown", alert.shown);
    }
    Json& errorList = root.set("errors", Json::Array());
    for (const std::string& error : errors) errorList.push(error);
    root.write(out);
    out << "\n";
}

}  // namespace pdehost
