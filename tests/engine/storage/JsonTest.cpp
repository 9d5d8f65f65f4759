/*
 * Pins down how JSON values are parsed, read, changed and written back. Reading is forgiving: a
 * wrong type, a missing member or a bad index gives null or a zero-like default, and chained
 * lookups go on from there. Parsing is strict and returns a result whose error text gives the
 * position or the bound that was passed. Values behave as independent copies, so changing a nested
 * member means taking it out, changing it and setting it again. Most tests start from parsed text,
 * while the last one builds a record and takes it through Dump and Parse.
 */
#include "engine/storage/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace engine {
namespace {

// Member order matters: ReadingRules expects "int" as the first key and "object" as the last. The
// unsigned number is the largest 64-bit value, too big for any signed integer getter.
const char* kDocument = R"({
  "int": 5, "float": 2.9, "negative": -2.9, "huge": 1e20, "unsigned": 18446744073709551615,
  "numberText": "12", "text": "字", "true": true, "false": false, "null": null,
  "list": [1, "two", 3.5], "object": {"x": 1}
})";

TEST(Json, ReadingRules) {
    const Result<JsonValue> parsed = JsonValue::Parse(kDocument);
    ASSERT_TRUE(parsed) << parsed.error();
    const JsonValue& doc = parsed.value();

    struct Case {
        const char* path;
        // A function rather than a ready value, so that the lookup runs inside the loop, under the
        // trace that names its case. It refers to doc, which outlives the table.
        std::function<JsonValue()> node;
        bool isNull;
        std::int32_t asInt;
        double asDouble;
        // Differs from valueText: AsString gives text just for JSON strings, while ValueText also
        // writes out numbers and booleans. The number 5 therefore reads as "" here and as "5"
        // there, and null, arrays and objects are empty in both.
        const char* asString;
        bool asBool;
        const char* valueText;
    };
    // Values above the 32-bit range stop at this limit instead of wrapping: 1e20 and
    // 18446744073709551615 both read as 2147483647.
    const std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {"int", [&] { return doc["int"]; }, false, 5, 5.0, "", false, "5"},
        {"float truncates", [&] { return doc["float"]; }, false, 2, 2.9, "", false, "2.9"},
        {"negative truncates toward zero", [&] { return doc["negative"]; }, false, -2, -2.9, "", false, "-2.9"},
        {"huge clamps", [&] { return doc["huge"]; }, false, maxInt, 1e20, "", false, "1e+20"},
        {"unsigned clamps", [&] { return doc["unsigned"]; }, false, maxInt, 18446744073709551615.0, "", false,
         "18446744073709551615"},
        {"number as text is not a number", [&] { return doc["numberText"]; }, false, 0, 0.0, "12", false, "12"},
        {"text", [&] { return doc["text"]; }, false, 0, 0.0, "字", false, "字"},
        {"true", [&] { return doc["true"]; }, false, 0, 0.0, "", true, "true"},
        {"false", [&] { return doc["false"]; }, false, 0, 0.0, "", false, "false"},
        {"null", [&] { return doc["null"]; }, true, 0, 0.0, "", false, ""},
        {"missing member", [&] { return doc["absent"]; }, true, 0, 0.0, "", false, ""},
        {"member of a missing member", [&] { return doc["absent"]["deeper"]; }, true, 0, 0.0, "", false, ""},
        {"member of a string", [&] { return doc["text"]["x"]; }, true, 0, 0.0, "", false, ""},
        {"member of an array", [&] { return doc["list"]["x"]; }, true, 0, 0.0, "", false, ""},
        {"element", [&] { return doc["list"][1]; }, false, 0, 0.0, "two", false, "two"},
        {"element past the end", [&] { return doc["list"][3]; }, true, 0, 0.0, "", false, ""},
        {"negative index", [&] { return doc["list"][-1]; }, true, 0, 0.0, "", false, ""},
        {"element of an object", [&] { return doc["object"][0]; }, true, 0, 0.0, "", false, ""},
        {"nested", [&] { return doc["object"]["x"]; }, false, 1, 1.0, "", false, "1"},
        {"object", [&] { return doc["object"]; }, false, 0, 0.0, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const JsonValue v = c.node();
        EXPECT_EQ(v.IsNull(), c.isNull);
        EXPECT_EQ(v.AsInt(), c.asInt);
        EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble);
        EXPECT_EQ(v.AsString(), c.asString);
        EXPECT_EQ(v.AsBool(), c.asBool);
        EXPECT_EQ(v.ValueText(), c.valueText);
    }

    // 1e20 is above the 64-bit maximum of about 9.22e18, so the wider getter clamps as well. The
    // next check does the same at the negative end.
    EXPECT_EQ(doc["huge"].AsInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(JsonValue(-1e300).AsInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_FLOAT_EQ(doc["float"].AsFloat(), 2.9f);
    EXPECT_TRUE(doc["list"].IsArray());
    EXPECT_EQ(doc["list"].size(), 3u);
    // For a string, size is 0 and not its length; the list above counts its elements.
    EXPECT_EQ(doc["text"].size(), 0u);
    EXPECT_TRUE(doc["object"].IsObject());
    EXPECT_TRUE(doc["int"].IsInteger());
    EXPECT_FALSE(doc["float"].IsInteger());
    EXPECT_TRUE(doc["float"].IsNumber());
    EXPECT_TRUE(doc["true"].IsBool());
    EXPECT_TRUE(doc["text"].IsString());
    // Indexing reads as null both for a member holding null and for one that is absent. Has tells
    // the two apart.
    EXPECT_TRUE(doc.Has("null"));
    EXPECT_FALSE(doc.Has("absent"));
    // An array has no members, so the text "0" does not work as an index.
    EXPECT_FALSE(doc["list"].Has("0"));
    EXPECT_EQ(doc.Keys().front(), "int");  // document order
    EXPECT_EQ(doc.Keys().back(), "object");
}

TEST(Json, ParseErrorsSayWhere) {
    const char* broken[] = {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} trailing", "{'a':1}"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        const Result<JsonValue> parsed = JsonValue::Parse(text);
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().find("line 1, column"), std::string::npos) << parsed.error();
        EXPECT_NE(parsed.error().find("byte"), std::string::npos) << parsed.error();
    }
    // The stray character comes after a newline, which shows that the reported line is really
    // counted.
    const Result<JsonValue> secondLine = JsonValue::Parse("{\n  \"a\": ?\n}");
    ASSERT_FALSE(secondLine);
    EXPECT_NE(secondLine.error().find("line 2"), std::string::npos) << secondLine.error();
}

TEST(Json, NestingSizeAndNumberRangeAreBounded) {
    // 100,000 levels used to overflow the stack of every recursive walk.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Result<JsonValue> refused = JsonValue::Parse(deep);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("nesting deeper than the bound of 64 levels"), std::string::npos) << refused.error();

    // The bound is inclusive: 64 levels parse, and one more pair of brackets around them makes 65
    // and is refused.
    const std::string atBound = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(JsonValue::Parse(atBound));
    EXPECT_FALSE(JsonValue::Parse("[" + atBound + "]"));
    // Brackets inside strings do not nest, escaped quotes do not end the string.
    EXPECT_TRUE(JsonValue::Parse("[\"" + std::string(200, '[') + "\\\"{{\"]"));

    // A number beyond a double's range is refused, not thrown.
    const Result<JsonValue> huge = JsonValue::Parse("[1e400]");
    ASSERT_FALSE(huge);
    EXPECT_NE(huge.error().find("number overflow"), std::string::npos) << huge.error();

    // Each bound is tested apart from the other. The arrays take 9 and 11 bytes, within the 16
    // allowed, so only depth decides: four levels pass and five fail, and the number inside does
    // not count as a level. The string below has no nesting, but its 20 characters and two quotes
    // make 22 bytes.
    const JsonLimits small{.maxDepth = 4, .maxBytes = 16};
    EXPECT_TRUE(JsonValue::Parse("[[[[1]]]]", small));
    EXPECT_FALSE(JsonValue::Parse("[[[[[1]]]]]", small));
    const Result<JsonValue> large = JsonValue::Parse("\"" + std::string(20, 'x') + "\"", small);
    ASSERT_FALSE(large);
    EXPECT_NE(large.error().find("larger than the bound of 16 bytes"), std::string::npos) << large.error();
}

TEST(Json, CopiesAndIndexedValuesAreIndependent) {
    JsonValue original = JsonValue::Parse(R"({"x": 1, "inner": {"y": 2}, "list": [1]})").value();
    JsonValue copy = original;
    copy.Set("x", 10);
    EXPECT_EQ(original["x"].AsInt(), 1);
    EXPECT_EQ(copy["x"].AsInt(), 10);

    // Indexing yields a value of its own, so the Set below leaves the document at 2 until inner is
    // put back.
    JsonValue inner = original["inner"];
    inner.Set("y", 20);
    EXPECT_EQ(original["inner"]["y"].AsInt(), 2);
    original.Set("inner", inner);  // the way to change a nested member
    EXPECT_EQ(original["inner"]["y"].AsInt(), 20);
    // The copy was taken before the nested change, so it must still hold the old value.
    EXPECT_EQ(copy["inner"]["y"].AsInt(), 2);

    JsonValue list = original["list"];
    list.Push("more");
    EXPECT_EQ(original["list"].size(), 1u);
    EXPECT_EQ(list.size(), 2u);

    // An indexed value keeps its data alive after the document is gone.
    JsonValue survivor;
    {
        JsonValue temporary = JsonValue::Parse(R"({"keep": {"me": "yes"}})").value();
        survivor = temporary["keep"];
    }
    EXPECT_EQ(survivor["me"].AsString(), "yes");

    JsonValue moved = std::move(copy);
    EXPECT_TRUE(copy.IsNull());  // NOLINT(bugprone-use-after-move): moved-from reads as null
    EXPECT_EQ(moved["x"].AsInt(), 10);

    // The document is stored in itself as it was before the call. The inner one has "x" but no
    // "self", so no cycle arises that a walk through the tree could not finish.
    original.Set("self", original);
    EXPECT_EQ(original["self"]["x"].AsInt(), 1);
    EXPECT_FALSE(original["self"].Has("self"));
}

TEST(Json, BuildAndDumpKeepOrderAndRoundTrip) {
    JsonValue record = JsonValue::Object();
    record.Set("code", "knife_3d_vip_599");
    record.Set("id", 3);
    record.Set("price", 599);
    // 2 to the power of 40 does not fit 32 bits. It must come out in full as 1099511627776.
    record.Set("big", std::int64_t{1} << 40);
    record.Set("ratio", 0.5);
    record.Set("vip", true);
    record.Set("none", nullptr);
    JsonValue list;  // null becomes an array on Push
    list.Push(1);
    list.Push("two");
    list.Push(JsonValue::Object());
    record.Set("list", list);
    record.Set("id", 4);  // replacing keeps the member's place
    // "id" was set again last, yet it must stay second and appear once.
    EXPECT_EQ(record.Dump(),
              R"({"code":"knife_3d_vip_599","id":4,"price":599,"big":1099511627776,"ratio":0.5,"vip":true,)"
              R"("none":null,"list":[1,"two",{}]})");
    EXPECT_NE(record.Dump(2).find("\n  \"code\": \"knife_3d_vip_599\""), std::string::npos) << record.Dump(2);

    const Result<JsonValue> back = JsonValue::Parse(record.Dump());
    ASSERT_TRUE(back);
    // Equality covers the whole tree, including the null member, the empty object and the number
    // kinds that went through text.
    EXPECT_TRUE(back.value() == record);
    // Remove reports whether the member was there, so the second call returns false. Afterwards
    // the records differ by a member that was merely null, which equality must notice.
    EXPECT_TRUE(record.Remove("none"));
    EXPECT_FALSE(record.Remove("none"));
    EXPECT_FALSE(back.value() == record);

    EXPECT_EQ(JsonValue("引号 \" and \\").Dump(), R"("引号 \" and \\")");
    // The byte 0xFF cannot occur in UTF-8. Dump writes the replacement character U+FFFD, bytes EF
    // BF BD, in its place, so the output stays valid text.
    EXPECT_EQ(JsonValue(std::string("bad \xff byte")).Dump(), "\"bad \xEF\xBF\xBD byte\"");
    EXPECT_EQ(JsonValue::Array().Dump(), "[]");
    EXPECT_EQ(JsonValue::Null().Dump(), "null");
    EXPECT_EQ(JsonValue(-7).AsInt(), -7);
    EXPECT_EQ(JsonValue(7u).AsInt(), 7);
}

}  // namespace
}  // namespace engine
