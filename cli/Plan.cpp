/*
 * Reads a plan file back into a Plan, matches it against a fresh scan, and writes remnant
 * identities in the shape scan --json uses. The helpers member, text and number throw Malformed
 * with a location such as "remnant 3.identity". readPlan catches those and any nlohmann exception
 * and turns each into one "is malformed: ..." message, so its caller sees only an error string and
 * an empty result. confirmPlan then ties each plan entry to a scanned item by its shown path and
 * checks that the item's identity is unchanged.
 */
#include "Plan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Text.h"
#include "fundora/fs/BoundedFile.h"
#include "fundora/fs/RemoveTree.h"

namespace relikto::cli {
namespace {

using json = nlohmann::json;

// Thrown inside this file only, to leave the reader with a message.
struct Malformed {
    // The message, already naming where in the plan the fault is.
    std::string what;
};

const json& member(const json& object, const char* key, const std::string& where) {
    // A value that is not an object, such as a remnant written as a bare number, is reported as
    // lacking the key rather than as a type error.
    if (!object.is_object() || !object.contains(key)) throw Malformed{where + " has no \"" + key + "\""};
    return object.at(key);
}

std::string text(const json& object, const char* key, const std::string& where) {
    const json& value = member(object, key, where);
    if (!value.is_string()) throw Malformed{where + ": \"" + key + "\" is not a string"};
    return value.get<std::string>();
}

std::uint64_t number(const json& object, const char* key, const std::string& where) {
    const json& value = member(object, key, where);
    // Only unsigned integers pass: "device": -1 or 1.5 is refused here.
    if (!value.is_number_unsigned()) throw Malformed{where + ": \"" + key + "\" is not a whole number"};
    return value.get<std::uint64_t>();
}

fundora::fs::ItemIdentity identityFrom(const json& object, const std::string& where) {
    fundora::fs::ItemIdentity id;
    id.device = number(object, "device", where);
    id.inode = number(object, "inode", where);
    const std::string kind = text(object, "kind", where);
    id.type = fundora::fs::ItemIdentity::typeNamed(kind);
    // typeNamed yields 0 for names it does not know. A 0 is accepted only when the kind is spelled
    // "other".
    if (id.type == 0 && kind != "other") throw Malformed{where + ": unknown kind \"" + kind + "\""};
    const json& created = member(object, "created", where);
    // A null "created" leaves birth empty, but the member itself must be present, since member()
    // throws when it is absent.
    if (!created.is_null()) {
        const std::uint64_t seconds = number(created, "seconds", where + ".created");
        const std::uint64_t nanoseconds = number(created, "nanoseconds", where + ".created");
        // Nanoseconds must stay below one second: 999999999 passes, 1000000000 is refused.
        if (nanoseconds >= 1000000000u) throw Malformed{where + ".created: nanoseconds out of range"};
        id.birth = fundora::fs::BirthTime{static_cast<std::int64_t>(seconds), static_cast<std::uint32_t>(nanoseconds)};
    }
    return id;
}

}  // namespace

nlohmann::ordered_json identityJson(const fundora::fs::ItemIdentity& identity) {
    // Stays JSON null when there is no birth time, the spelling identityFrom reads back as "no
    // birth".
    nlohmann::ordered_json created = nullptr;
    if (identity.birth) created = {{"seconds", identity.birth->seconds}, {"nanoseconds", identity.birth->nanoseconds}};
    return {{"device", identity.device},
            {"inode", identity.inode},
            {"kind", identity.kindName()},
            {"created", created}};
}

// Writes the same members in the same order as identityJson, so a streamed row and a
// whole-document row read alike.
void writeIdentity(JsonWriter& out, const fundora::fs::ItemIdentity& identity) {
    out.beginObject();
    out.key("device");
    out.number(identity.device);
    out.key("inode");
    out.number(identity.inode);
    out.key("kind");
    out.string(identity.kindName());
    out.key("created");
    if (identity.birth) {
        out.beginObject();
        out.key("seconds");
        // The explicit integer types pick the signed and unsigned number() overloads for seconds
        // and nanoseconds.
        out.number(std::int64_t{identity.birth->seconds});
        out.key("nanoseconds");
        out.number(std::uint64_t{identity.birth->nanoseconds});
        out.endObject();
    } else {
        out.null();
    }
    out.endObject();
}

namespace {

// The plan file's bytes, when it is a regular file of at most kMaxPlanBytes. The plan
// is the person's own choice on this machine: a link to it is followed.
std::optional<std::string> planBytes(const std::string& file, std::string& error) {
    fundora::fs::BoundedFile read = fundora::fs::readBoundedFile(file, kMaxPlanBytes, fundora::fs::LastLink::followed);
    if (read.ok()) return std::move(read.bytes);
    // A missing file is reported with the system's no-such-file text, in the same "cannot be read:
    // ..." form as other read errors.
    error = read.outcome == fundora::fs::BoundedFile::Outcome::missing
                ? std::string("cannot be read: ") + std::strerror(ENOENT)
                : read.error;
    return std::nullopt;
}

}  // namespace

std::optional<Plan> readPlan(const std::string& file, std::string& error) {
    const std::optional<std::string> contents = planBytes(file, error);
    if (!contents) return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value instead of throwing, and is checked
    // next.
    const json doc = json::parse(*contents, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "is malformed: is not JSON";
        return std::nullopt;
    }
    try {
        Plan plan;
        plan.root = text(doc, "root", "the plan");
        plan.home = text(doc, "home", "the plan");
        const json& remnants = member(doc, "remnants", "the plan");
        // This message carries no "the plan" prefix, unlike the helpers' messages.
        if (!remnants.is_array()) throw Malformed{"\"remnants\" is not a list"};
        for (std::size_t k = 0; k < remnants.size(); ++k) {
            // Counted from 1, so the first remnant is "remnant 1".
            const std::string where = "remnant " + std::to_string(k + 1);
            PlanEntry entry;
            entry.path = text(remnants[k], "path", where);
            // The path is kept in its escaped spelling for comparison with shownPath. It only has
            // to unescape cleanly.
            if (!unescapeName(entry.path)) throw Malformed{where + ": the path is not spelled as scan --json spells it"};
            entry.identity = identityFrom(member(remnants[k], "identity", where), where + ".identity");
            if (!entry.identity.known()) throw Malformed{where + ": inode 0 names nothing"};
            plan.remnants.push_back(std::move(entry));
        }
        return plan;
    } catch (const Malformed& m) {
        error = "is malformed: " + m.what;
    } catch (const json::exception& e) {
        error = std::string("is malformed: ") + e.what();
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<purgora::CleanerItem>> confirmPlan(
    const Plan& plan, const std::vector<std::shared_ptr<purgora::CleanerItem>>& scanned,
    std::string (*shownPath)(const purgora::CleanerItem&), std::vector<std::string>& refused) {
    std::vector<std::shared_ptr<purgora::CleanerItem>> chosen;
    for (const auto& entry : plan.remnants) {
        std::shared_ptr<purgora::CleanerItem> match;
        // Every item is compared for each entry, and the last item with that path wins. Items
        // without a file of their own are skipped.
        for (const auto& item : scanned)
            if (item->url && shownPath(*item) == entry.path) match = item;
        if (!match) {
            refused.push_back(entry.path + ": not a remnant found by this scan");
        } else if (match->url->identity != entry.identity) {
            refused.push_back(entry.path + ": " + fundora::fs::kChangedSinceScan);
        } else if (std::find(chosen.begin(), chosen.end(), match) == chosen.end()) {
            chosen.push_back(match);
        }
    }
    return chosen;
}

}  // namespace relikto::cli
