// The trace file: one JSON object per line, "frame" and "kind" first, then the event's
// fields in their order, with every value type the engine reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/director.h"
#include "trace_writer.h"

namespace player {
namespace {
namespace fs = std::filesystem;

TEST(TraceWriter, WritesOneOrderedObjectPerLine) {
    // The process id keeps test processes running at the same time from writing to one file.
    const fs::path path = fs::temp_directory_path() / ("qt-trace-" + std::to_string(::getpid()) + ".jsonl");
    // The Director is shared by the whole process, and the events below carry no frame number of
    // their own; the reset is what lets the test expect frame 0.
    engine::Director::instance().reset();
    {
        // The inner block destroys the writer before the file is read back, so no line is still
        // waiting in a buffer.
        JsonLinesTraceWriter writer(path.string());
        ASSERT_TRUE(writer.isOpen());
        writer.onEvent(engine::TraceEvent{"java", {}}
                           .with("class", std::string("com/zerandim/Quimbletoft/Quimbletoft"))
                           .with("method", std::string("showMore"))
                           .with("signature", std::string("()V"))
                           .with("args", std::vector<std::string>{"a", "b"})
                           .with("found", true));
        // One value of each remaining type: a double, a 64-bit integer and monostate, which stands
        // for null.
        writer.onEvent(engine::TraceEvent{"audio", {}}
                           .with("op", std::string("effectsVolume"))
                           .with("value", 10.0)
                           .with("id", int64_t{100001})
                           .with("name", std::monostate{}));
        writer.onEvent(engine::TraceEvent{"log", {}}.with("text", std::string("bad \xff byte")));
    }
    std::ifstream in(path);
    std::string line;
    // ordered_json keeps keys as they stand in the file; plain json sorts them, which would hide a
    // wrong order.
    std::vector<nlohmann::ordered_json> objects;
    while (std::getline(in, line)) objects.push_back(nlohmann::ordered_json::parse(line));
    // Removed before the checks, so a failing ASSERT leaves no file behind.
    fs::remove(path);
    ASSERT_EQ(objects.size(), 3u);

    std::vector<std::string> keys;
    for (const auto& item : objects[0].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "kind", "class", "method", "signature", "args", "found"}));
    EXPECT_EQ(objects[0]["frame"], 0);
    EXPECT_EQ(objects[0]["kind"], "java");
    EXPECT_EQ(objects[0]["args"], nlohmann::ordered_json::array({"a", "b"}));
    EXPECT_EQ(objects[0]["found"], true);

    // Checks that 10.0 was written with its decimal point; a bare 10 would parse as an integer,
    // yet still pass the equality check below.
    EXPECT_TRUE(objects[1]["value"].is_number_float());
    EXPECT_EQ(objects[1]["value"], 10.0);
    EXPECT_TRUE(objects[1]["id"].is_number_integer());
    EXPECT_EQ(objects[1]["id"], 100001);
    EXPECT_TRUE(objects[1]["name"].is_null());

    // A byte that is not UTF-8 is replaced, the line stays valid JSON.
    EXPECT_EQ(objects[2]["text"], "bad \xEF\xBF\xBD byte");
}

// Widening 0.1f to double gives 0.10000000149011612, and dump() would print all of it. tidy() must
// return the double nearest the short decimal instead, while a whole value keeps its ".0".
TEST(TraceWriter, FloatsShowAsTheirShortestDecimal) {
    EXPECT_EQ(nlohmann::json(tidy(0.1f)).dump(), "0.1");
    EXPECT_EQ(nlohmann::json(tidy(0.92f)).dump(), "0.92");
    EXPECT_EQ(nlohmann::json(tidy(1024.0f)).dump(), "1024.0");
    EXPECT_EQ(nlohmann::json(tidy(-0.03f)).dump(), "-0.03");
}

}  // namespace
}  // namespace player
