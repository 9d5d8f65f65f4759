/*
 * Turns the sandbox's JSON file into a SandboxConfig, or throws a SandboxConfigError that names
 * the source and the offending entry. Load reads a bounded amount of the file and passes it to
 * Parse, which checks the text's limits, parses it and then copies entry by entry through Reader.
 * The result starts from the struct's defaults and an absent key leaves its default in place, so a
 * file needs to hold only what it changes. Keys that are not looked up are ignored. The first
 * problem ends the parse, so no partly filled configuration is returned.
 */
#include "sdk/desktop/SandboxConfig.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/storage/CheckedNumber.h"
#include "engine/storage/Json.h"

namespace Pivra::Desktop {

using nlohmann::json;

// These spellings are also what the file may contain, since Reader::Mode compares against them;
// changing one changes the file format.
std::string_view AnswerModeName(AnswerMode mode) {
    switch (mode) {
        case AnswerMode::Ask: return "ask";
        case AnswerMode::Succeed: return "succeed";
        case AnswerMode::Fail: return "fail";
        case AnswerMode::Cancel: return "cancel";
    }
    return "?";
}

namespace {

// Keeps only a view of the source name, so it must not outlive the string behind it.
struct Reader {
    std::string_view source;

    // Builds messages such as: sandbox.json: "answers.pay" must be one of ... The path in `where`
    // is what lets a reader find a nested entry.
    [[noreturn]] void Fail(std::string_view where, std::string_view problem) const {
        throw SandboxConfigError(fmt::format("{}: \"{}\" {}", source, where, problem));
    }

    // Returns null only for an absent key. A key holding JSON null gives a pointer to that null,
    // which Text and Mode refuse and OptionalText accepts.
    static const json* Member(const json& o, const char* key) {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }

    void Text(const json& o, const char* key, std::string& out) const {
        if (const json* v = Member(o, key)) {
            if (!v->is_string()) Fail(key, "must be a string");
            out = v->get<std::string>();
        }
    }
    void Mode(const json& o, const char* key, std::string_view where, AnswerMode& out) const {
        const json* v = Member(o, key);
        if (v == nullptr) return;
        // A value that is not a string becomes an empty one, which equals no mode name, and so
        // ends in the same error as a misspelt mode.
        std::string s = v->is_string() ? v->get<std::string>() : std::string();
        for (AnswerMode m : {AnswerMode::Ask, AnswerMode::Succeed, AnswerMode::Fail, AnswerMode::Cancel})
            if (s == AnswerModeName(m)) { out = m; return; }
        Fail(where, "must be one of \"ask\", \"succeed\", \"fail\", \"cancel\"");
    }
    // A JSON number checked against the range of `T` before it is converted.
    template <class T>
    T Number(const json& v, std::string_view where, std::string_view kind = "a number") const {
        std::optional<T> out;
        // Unsigned must be tested first, because the library's is_number_integer is also true for
        // unsigned values and a number above the signed 64-bit range would then be misread. For
        // versionCode, 3000000000 is taken here as unsigned, does not fit 32 signed bits and is
        // reported with "within range, got 3000000000".
        if (v.is_number_unsigned()) out = engine::CheckedNumber<T>(v.get<std::uint64_t>());
        else if (v.is_number_integer()) out = engine::CheckedNumber<T>(v.get<std::int64_t>());
        else if (v.is_number_float()) out = engine::CheckedNumber<T>(v.get<double>());
        else Fail(where, fmt::format("must be {}", kind));
        if (!out) Fail(where, fmt::format("must be {} within range, got {}", kind, v.dump()));
        return *out;
    }
    Api::Text OptionalText(const json& o, const char* key, std::string_view where) const {
        const json* v = Member(o, key);
        // Absent and null both mean no text, while an empty string is kept as a text of its own.
        if (v == nullptr || v->is_null()) return std::nullopt;
        if (!v->is_string()) Fail(where, "must be a string");
        return v->get<std::string>();
    }
};

}  // namespace

SandboxConfig SandboxConfig::Parse(std::string_view text, std::string_view source) {
    Reader r{source};
    // Works on the raw text before the parser builds anything, so input beyond the limits is
    // refused without the cost of a document tree.
    if (const auto bounds = engine::CheckJsonBounds(text); !bounds)
        throw SandboxConfigError(fmt::format("{}: not valid JSON ({})", source, bounds.error()));
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {   // parse errors, and numbers beyond a double's range
        throw SandboxConfigError(fmt::format("{}: not valid JSON ({})", source, e.what()));
    }
    if (!root.is_object()) throw SandboxConfigError(fmt::format("{}: must be a JSON object", source));

    SandboxConfig c;
    r.Text(root, "channel", c.channel);
    r.Text(root, "appName", c.appName);
    r.Text(root, "packageName", c.packageName);
    r.Text(root, "versionName", c.versionName);
    if (auto it = root.find("versionCode"); it != root.end()) {
        // Number alone would let a floating-point value through to its range check. Here 3.0 is
        // refused as well, since the parser stores it as a float.
        if (!it->is_number_integer()) r.Fail("versionCode", "must be a 32-bit integer");
        c.versionCode = r.Number<std::int32_t>(*it, "versionCode", "a 32-bit integer");
    }
    if (auto it = root.find("startFromGameCenter"); it != root.end()) {
        if (!it->is_boolean()) r.Fail("startFromGameCenter", "must be true or false");
        c.startFromGameCenter = it->get<bool>();
    }
    if (auto it = root.find("config"); it != root.end()) {
        if (!it->is_object()) r.Fail("config", "must be an object");
        // Kept as text, written out again in compact form: the file's spacing is lost and the keys
        // come out sorted.
        c.config = it->dump();
    }
    if (auto it = root.find("appInfo"); it != root.end()) {
        if (!it->is_object()) r.Fail("appInfo", "must be an object of strings");
        for (const auto& [k, v] : it->items()) {
            if (!v.is_string()) r.Fail("appInfo." + k, "must be a string");
            c.appInfo[k] = v.get<std::string>();
        }
    }
    if (auto it = root.find("payPoints"); it != root.end()) {
        if (!it->is_array()) r.Fail("payPoints", "must be an array");
        // Counted by index so that an error can name the element, as in "payPoints[1].price" for
        // the second one.
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            std::string where = fmt::format("payPoints[{}]", i);
            if (!p.is_object()) r.Fail(where, "must be an object");
            Api::PayPoint pp;
            auto number = [&](const char* key, auto& out) {
                auto f = p.find(key);
                if (f == p.end()) return;
                // decltype of `out` is a reference type, so decay_t strips it to the field's own
                // type; each number is thereby checked against the range of the field it goes
                // into.
                out = r.Number<std::decay_t<decltype(out)>>(*f, where + "." + key);
            };
            number("id", pp.id);
            number("price", pp.price);
            number("localizedPrice", pp.localizedPrice);
            pp.code = r.OptionalText(p, "code", where + ".code");
            pp.name = r.OptionalText(p, "name", where + ".name");
            pp.desc = r.OptionalText(p, "desc", where + ".desc");
            pp.isoCurrencyCode = r.OptionalText(p, "isoCurrencyCode", where + ".isoCurrencyCode");
            pp.localizedPriceString = r.OptionalText(p, "localizedPriceString", where + ".localizedPriceString");
            pp.localizedName = r.OptionalText(p, "localizedName", where + ".localizedName");
            pp.localizedDesc = r.OptionalText(p, "localizedDesc", where + ".localizedDesc");
            // Appended in file order without comparing ids, so entries with the same id are all
            // kept.
            c.payPoints.push_back(std::move(pp));
        }
    }
    if (auto it = root.find("answers"); it != root.end()) {
        if (!it->is_object()) r.Fail("answers", "must be an object");
        const json& a = *it;
        r.Mode(a, "pay", "answers.pay", c.pay);
        r.Mode(a, "checkPay", "answers.checkPay", c.checkPay);
        r.Mode(a, "excode", "answers.excode", c.excode);
        r.Mode(a, "exit", "answers.exit", c.exit);
        // Reads one kind's answers. Each of the three keys is optional by itself, so {"show":
        // "fail"} changes the show and leaves load and refill at their defaults.
        auto ad = [&](const char* key, AdAnswers& out) {
            auto f = a.find(key);
            if (f == a.end()) return;
            std::string where = std::string("answers.") + key;
            if (!f->is_object()) r.Fail(where, "must be an object with \"load\" and \"show\"");
            r.Mode(*f, "load", where + ".load", out.load);
            r.Mode(*f, "show", where + ".show", out.show);
            if (auto g = f->find("refill"); g != f->end()) {
                if (!g->is_boolean()) r.Fail(where + ".refill", "must be true or false");
                out.refill = g->get<bool>();
            }
        };
        ad("banner", c.banner);
        ad("interstitial", c.interstitial);
        ad("fullScreen", c.fullScreen);
        ad("rewardVideo", c.rewardVideo);
    }
    if (auto it = root.find("failure"); it != root.end()) {
        if (!it->is_object()) r.Fail("failure", "must be an object");
        if (auto f = it->find("code"); f != it->end()) {
            // Checked for being an integer first, as with versionCode, so that a fraction gets the
            // plain type error.
            if (!f->is_number_integer()) r.Fail("failure.code", "must be an integer");
            c.failureCode = r.Number<std::int32_t>(*f, "failure.code", "a 32-bit integer");
        }
        r.Text(*it, "message", c.failureMessage);
    }
    if (auto it = root.find("reward"); it != root.end()) {
        if (!it->is_object()) r.Fail("reward", "must be an object");
        r.Text(*it, "type", c.rewardType);
        if (auto f = it->find("amount"); f != it->end()) {
            // Whole and fractional amounts are both accepted; one beyond a float's range is
            // refused rather than turned into infinity.
            c.rewardAmount = r.Number<float>(*f, "reward.amount");
        }
    }
    // Any JSON value is allowed and stored as JSON text, so a string keeps its quotation marks.
    if (auto it = root.find("excodeResult"); it != root.end()) c.excodeResult = it->dump();
    if (auto it = root.find("delaySeconds"); it != root.end()) {
        // The type test comes first because get<double> throws the library's own exception on a
        // value such as a string, which callers expecting SandboxConfigError would not catch. Both
        // ends are allowed, and 0 makes the worker skip its wait.
        if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 60)
            r.Fail("delaySeconds", "must be a number of seconds from 0 to 60");
        c.delaySeconds = it->get<double>();
    }
    return c;
}

SandboxConfig SandboxConfig::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SandboxConfigError(fmt::format("{}: cannot be read", path.string()));
    // One byte past the bound is enough for Parse to refuse a file that is too large. Read a
    // piece at a time: a buffer of the bound's size, zeroed, would cost more than the file.
    const std::size_t most = engine::JsonLimits{}.maxBytes + 1;
    std::string text;
    std::array<char, 16 * 1024> piece;
    while (text.size() < most) {
        // The request shrinks near the bound so that the text never grows past `most`.
        in.read(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), most - text.size())));
        // Appended before the stream is tested, because the last short read sets the failure state
        // and still delivers bytes. A 20,000-byte file under the bound arrives as 16,384 and then
        // 3,616 bytes, and the second read ends the loop.
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    return Parse(text, path.string());
}

}  // namespace Pivra::Desktop
