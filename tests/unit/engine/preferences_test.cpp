// Stored preferences: kinds and defaults, write-through, and the SQLite store on disk.

#include "engine/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/desktop/sqlite_preferences.h"

#include <sqlite3.h>

namespace vd {
namespace {

namespace fs = std::filesystem;

// Tests stored preferences at three levels: in memory for kinds and defaults, through a recording
// subclass for what reaches Persist, and in SQLite on a real file. Setters and DeleteKey pass a
// change on to Persist before they return and skip calls that change nothing. The SQLite tests
// mostly write with one store, let its scope end and read with another on the same path, so the
// values have to come from disk. Their fixture gives each test its own directory and collects log
// lines, because trouble with the file is reported there and not thrown.
TEST(Preferences, KindsAndDefaults) {
    MemoryPreferences prefs;
    prefs.SetString("sign", "true");
    prefs.SetInt("MuteAll", 1);
    prefs.SetString("empty", "");

    struct Case {
        const char* key;
        std::string asText;  // GetString(key, "fallback")
        int asInt;           // GetInt(key, -7)
        bool present;
    };
    const Case cases[] = {
        {"sign", "true", -7, true},       // a text read as an integer is the default
        {"MuteAll", "fallback", 1, true},  // and the other way round
        {"empty", "", -7, true},          // an empty text is a value, not an absence
        {"AvatarTex", "fallback", -7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.GetString(c.key, "fallback"), c.asText);
        EXPECT_EQ(prefs.GetInt(c.key, -7), c.asInt);
        EXPECT_EQ(prefs.HasKey(c.key), c.present);
    }

    prefs.SetInt("sign", 0);  // a key changes kind when written with the other setter
    EXPECT_EQ(prefs.GetString("sign", "x"), "x");
    EXPECT_EQ(prefs.GetInt("sign", 5), 0);
    prefs.DeleteKey("sign");
    EXPECT_FALSE(prefs.HasKey("sign"));
    EXPECT_EQ(prefs.GetString("sign"), "");
}

// Records what a store is asked to write through.
class RecordingPreferences final : public Preferences {
public:
    std::vector<std::string> writes;

protected:
    // A null value means the key was deleted. Otherwise the variant is taken to hold a string or
    // an int. With a third kind, the last std::get would throw.
    void Persist(std::string_view key, const Value* value) override {
        std::string w(key);
        if (!value) w += " deleted";
        else if (auto* s = std::get_if<std::string>(value)) w += " = \"" + *s + "\"";
        else w += " = " + std::to_string(std::get<int>(*value));
        writes.push_back(w);
    }
};

TEST(Preferences, EveryChangeIsWrittenThrough) {
    RecordingPreferences prefs;
    prefs.SetString("AvatarClick", "non");
    prefs.SetString("AvatarClick", "non");  // no change, nothing to write
    prefs.SetString("AvatarClick", "crop");
    prefs.SetInt("AvatarClick", 3);
    prefs.DeleteKey("AvatarClick");
    prefs.DeleteKey("AvatarClick");  // already gone
    // Six calls give four writes, since the repeated "non" and the second delete change nothing.
    // Putting 3 over "crop" is a single write, with no delete in between.
    const std::vector<std::string> expected = {
        "AvatarClick = \"non\"", "AvatarClick = \"crop\"", "AvatarClick = 3", "AvatarClick deleted"};
    EXPECT_EQ(prefs.writes, expected);
}

class SqlitePreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and tests apart. Clearing the directory
        // first removes what an aborted run with the same name may have left.
        dir_ = fs::temp_directory_path() /
               ("vd-prefs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / std::string(kPreferencesFile)).string();
        log::SetCapture([this](std::string_view, std::string_view line) { logged_.emplace_back(line); });
    }
    void TearDown() override {
        // The capture points at this fixture, so it is taken out before the fixture goes.
        log::SetCapture(nullptr);
        fs::remove_all(dir_);
    }
    std::vector<fs::path> CorruptCopies() const {
        std::vector<fs::path> out;
        // Matches the mark anywhere in the name, so a companion file that was moved aside counts
        // as well as the main one.
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
        return out;
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        // Binary mode keeps the bytes unchanged. The temporary stream closes at the end of the
        // statement, so the file is complete when the function returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file reads as an empty string, because a stream that failed to open is at its
        // end at once. The check for a leftover WAL relies on this.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> logged_;
};

TEST_F(SqlitePreferencesTest, ValuesAndKindsSurviveReopen) {
    const std::string avatar(1 << 20, 'A');  // a Base64 avatar of a megabyte
    {
        SqlitePreferences prefs(path_);
        ASSERT_TRUE(prefs.persistent());
        prefs.SetString("sign", "true");
        prefs.SetString("username", "9876543210@vandoro.test");
        prefs.SetInt("MuteAll", 1);
        // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit in an
        // int literal.
        prefs.SetInt("Credits", -2147483647 - 1);
        prefs.SetString("AvatarTex", avatar);
        prefs.SetString("gone", "soon");
        prefs.DeleteKey("gone");
        prefs.SetString("AvatarClick", "crop");
        prefs.SetInt("AvatarClick", 0);  // rewritten with the other kind
    }
    SqlitePreferences prefs(path_);
    EXPECT_EQ(prefs.GetString("sign"), "true");
    EXPECT_EQ(prefs.GetString("username"), "9876543210@vandoro.test");
    EXPECT_EQ(prefs.GetInt("MuteAll"), 1);
    EXPECT_EQ(prefs.GetString("MuteAll", "text?"), "text?") << "the kind is kept";
    EXPECT_EQ(prefs.GetInt("Credits"), -2147483647 - 1);
    EXPECT_EQ(prefs.GetString("AvatarTex"), avatar);
    EXPECT_FALSE(prefs.HasKey("gone"));
    // The integer replaced the text "crop" under the same key. Both reads are needed to show that
    // the old text is not still stored beside it.
    EXPECT_EQ(prefs.GetInt("AvatarClick", 9), 0);
    EXPECT_EQ(prefs.GetString("AvatarClick", "none"), "none");
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SqlitePreferencesTest, KeysAndValuesAreStoredLiterally) {
    const std::vector<std::string> texts = {
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE prefs; --",
        "?1 ?2 :name @p $v",
        std::string("nul\0inside", 10),
        "₹ हिन्दी 🎲",
        "",
    };
    {
        SqlitePreferences prefs(path_);
        // Each text serves once as a key and once as the value of the key before it, with the last
        // one wrapping round to "it's". That puts quotes, SQL, parameter marks and the zero byte
        // through both columns.
        for (std::size_t i = 0; i < texts.size(); ++i) prefs.SetString(texts[i], texts[(i + 1) % texts.size()]);
        prefs.SetString("after", "still here");
    }
    SqlitePreferences prefs(path_);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(prefs.HasKey(texts[i]));
        EXPECT_EQ(prefs.GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]);
    }
    // Reading this back shows the table is still there after the text with DROP TABLE was stored.
    EXPECT_EQ(prefs.GetString("after"), "still here");
}

TEST_F(SqlitePreferencesTest, AWriteThatReturnedSurvivesAKill) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SqlitePreferences prefs(path_);
        // Each setter has to hand its write to the operating system before it returns. A kill
        // discards the process's memory but not what it has already written to a file.
        prefs.SetString("sign", "true");
        prefs.SetInt("MuteAll", 1);
        ::kill(::getpid(), SIGKILL);  // no destructor, no checkpoint, no Save()
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child died by a signal. Had it reached _exit, its end would not have been
    // the abrupt one under test.
    ASSERT_TRUE(WIFSIGNALED(status));
    SqlitePreferences prefs(path_);
    EXPECT_EQ(prefs.GetString("sign"), "true");
    EXPECT_EQ(prefs.GetInt("MuteAll"), 1);
}

TEST_F(SqlitePreferencesTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A real store whose pages were overwritten after the header.
    std::string damaged;
    {
        SqlitePreferences prefs(path_);
        // 200 values of 300 characters make 60,000 bytes of text, enough to spread the store over
        // many pages.
        for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), std::string(300, 'v'));
    }
    damaged = ReadFile(path_);
    ASSERT_GT(damaged.size(), 8192u);
    // The first 4096 bytes stay intact, header included, so the file still looks like an SQLite
    // database. Checking the header alone would not notice the damage.
    for (std::size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 31);

    const Case cases[] = {
        {"not a database", "this is not an sqlite file, just text\n"},
        {"damaged pages", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty directory keeps the copies made by the first case out of the
        // second case's search.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        logged_.clear();
        WriteFile(path_, c.bytes);
        // SQLite finds a write-ahead log by its name beside the database, so one left here would
        // be taken for the new store's own.
        WriteFile(path_ + "-wal", "stale");
        {
            SqlitePreferences prefs(path_);
            EXPECT_TRUE(prefs.persistent());
            // "key1" was in the damaged store, so its absence shows that the new store starts
            // empty and salvages nothing.
            EXPECT_FALSE(prefs.HasKey("key1"));
            prefs.SetString("sign", "true");
        }
        EXPECT_EQ(logged_.size(), 1u) << "one line says what happened";
        // SQLite may drop the WAL itself; either way none is left to replay into the new file.
        const auto copies = CorruptCopies();
        // The WAL may have been moved aside as well, so the count is a minimum, and the main copy
        // is found by comparing its bytes.
        ASSERT_GE(copies.size(), 1u);
        EXPECT_NE(ReadFile(path_ + "-wal"), "stale");
        bool kept = false;
        for (auto& p : copies) kept = kept || ReadFile(p) == c.bytes;
        EXPECT_TRUE(kept) << "the original bytes are kept for inspection";

        // Reading the value through another store shows that the replacement was a real file and
        // not a fallback in memory.
        SqlitePreferences reopened(path_);
        EXPECT_EQ(reopened.GetString("sign"), "true");
    }
}

TEST_F(SqlitePreferencesTest, ForeignSchemaIsMovedAsideEmptyFileIsUsed) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // This is a sound database that opens without error. Only the columns of its table differ from
    // what the store can use, so the schema has to be checked as well as the file.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    {
        SqlitePreferences prefs(path_);
        EXPECT_TRUE(prefs.persistent());
        prefs.SetInt("n", 4);
    }
    EXPECT_EQ(CorruptCopies().size(), 1u);
    // The temporary store closes at the end of this statement, so the file is no longer open when
    // it is removed below.
    EXPECT_EQ(SqlitePreferences(path_).GetInt("n"), 4);

    // An empty file is a valid, empty database.
    fs::remove(path_);
    WriteFile(path_, "");
    // Drops what was logged about the foreign schema, so that the last check speaks for the empty
    // file alone.
    logged_.clear();
    {
        SqlitePreferences prefs(path_);
        prefs.SetInt("n", 5);
    }
    EXPECT_EQ(SqlitePreferences(path_).GetInt("n"), 5);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SqlitePreferencesTest, UnopenablePathRunsInMemory) {
    fs::create_directories(path_);  // a directory where the file should be
    SqlitePreferences prefs(path_);
    // The caller gets a working store either way, and persistent() is how it can tell that values
    // will not outlast the process.
    EXPECT_FALSE(prefs.persistent());
    prefs.SetString("sign", "true");
    EXPECT_EQ(prefs.GetString("sign"), "true");
    // There is no database behind this call, and it has to return without failing.
    prefs.Save();
    EXPECT_TRUE(fs::is_directory(path_)) << "what is there is left alone";
    EXPECT_TRUE(CorruptCopies().empty());
    // The failed open is logged once. The set and the Save that follow add no lines of their own.
    EXPECT_EQ(logged_.size(), 1u);
}

}  // namespace
}  // namespace vd
