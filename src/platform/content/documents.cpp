#include "platform/content/documents.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/content/json_reader.h"
#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/core/json_depth.h"
#include "platform/core/world.h"

namespace bw {

using nlohmann::json;

namespace {

// Where a JSON text stops parsing: the object (by the names met on the way in)
// and the field, so that a number too large for any type is reported like any
// other bad value.
class Locator : public nlohmann::json_sax<json> {
public:
    std::string object, field, problem;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& s) override {
        if (!stack_.empty() && stack_.back().isObject) {
            if (stack_.back().key == "name") stack_.back().name = s;
            if (stack_.back().key == "type") stack_.back().type = s;
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        stack_.push_back({true, "", "", ""});
        return true;
    }
    bool key(string_t& k) override {
        stack_.back().key = k;
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return Value();
    }
    bool start_array(std::size_t) override {
        stack_.push_back({false, "", "", ""});
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return Value();
    }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
        for (auto& f : stack_)
            if (!f.name.empty()) {
                if (!object.empty()) object += '/';
                object += diag::Shown(f.name);
            }
        // The field is the key of the innermost object: a number in a list of points is in "points".
        for (auto f = stack_.rbegin(); f != stack_.rend(); ++f)
            if (f->isObject) {
                field = f->type.empty() ? diag::Shown(f->key) : diag::Shown(f->type) + "." + diag::Shown(f->key);
                break;
            }
        std::string what = e.what();
        if (e.id == 406) problem = "the number " + diag::Shown(token) + " is out of range";
        else problem = "not valid JSON: " + what;
        return false;
    }

private:
    struct Frame {
        bool isObject;
        std::string key, name, type;
    };
    std::vector<Frame> stack_;
    bool Value() { return true; }
};

// A digest of a file's text, to tell whether the file has changed since it was
// parsed without holding on to the text (as large as the file, for as long as
// the process runs). Each step takes in eight bytes by a one-to-one function
// of the digest so far, so two texts of one length that differ only within
// one block of eight never have the same digest.
std::uint64_t Digest(std::string_view text) {
    auto mix = [](std::uint64_t h) {
        h *= 0xff51afd7ed558ccdULL;
        return h ^ (h >> 33);
    };
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ text.size();
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        h = mix(h ^ word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + at, text.size() - at);
    return mix(mix(h ^ tail));
}

}  // namespace

std::shared_ptr<const json> Documents::Get(const std::string& file, std::vector<ContentError>& errors) {
    // A file that failed is reported once, however many scenes use it.
    if (auto it = documents_.find(file); it != documents_.end()) return it->second;
    std::string label = world_.assets().contentDir() + "/" + file;
    auto text = world_.assets().ReadText(file);
    if (!text) {
        const std::string* why = world_.assets().BrokenFile(file);
        errors.push_back({label, "", why ? *why : "file not found"});
        return nullptr;
    }
    // One parse per file and process: the start-up check and the first load of
    // a scene read the same text, and share the document it parses to (and a
    // new loader, after a change to the content, the files that have not
    // changed). Kept up to a budget (our content is some 70 KB): a tree of
    // thousands of scenes is parsed again rather than held whole in memory.
    struct Parsed {
        size_t size;
        std::uint64_t digest;  // of the text it was parsed from
        std::shared_ptr<const json> doc;
    };
    static std::map<std::string, Parsed> parsed;
    static size_t parsedBytes = 0;
    constexpr size_t kParsedBudget = 4u << 20;
    const std::uint64_t digest = Digest(*text);
    if (auto it = parsed.find(label); it != parsed.end() && it->second.size == text->size() && it->second.digest == digest)
        return documents_[file] = it->second.doc;
    auto keep = [&](std::shared_ptr<const json> doc) {
        documents_[file] = doc;
        if (auto old = parsed.find(label); old != parsed.end()) {  // the file has changed since
            parsedBytes -= old->second.size;
            parsed.erase(old);
        }
        if (parsedBytes + text->size() <= kParsedBudget) {
            parsedBytes += text->size();
            parsed[label] = {text->size(), digest, doc};
        }
        return doc;
    };
    // Our own reader takes sound content, the library's document faster; what
    // it gives up on, the library parses below and says what is wrong with it.
    if (auto doc = std::make_shared<json>(); content::ReadJson(*text, *doc)) return keep(std::move(doc));
    // Refused before the parser (and every reader after it) recurses that deep.
    if (std::string deep = JsonNestingProblem(*text); !deep.empty()) {
        errors.push_back({label, "", deep});
        documents_[file] = nullptr;
        return nullptr;
    }
    // The library's exceptions never leave here: a text that does not parse is
    // parsed again to find the object and field where it stops.
    try {
        return keep(std::make_shared<const json>(json::parse(*text)));
    } catch (const json::parse_error& e) {  // the library's message gives line and column
        errors.push_back({label, "", std::string("not valid JSON: ") + e.what()});
        documents_[file] = nullptr;
        return nullptr;
    } catch (const json::exception& e) {
        Locator where;
        try {
            json::sax_parse(*text, &where);
        } catch (const json::exception&) {
        }
        if (where.problem.empty()) where.problem = std::string("not valid JSON: ") + e.what();
        errors.push_back({label, where.object, where.field.empty() ? where.problem : where.field + ": " + where.problem});
        documents_[file] = nullptr;
        return nullptr;
    }
}

}  // namespace bw
