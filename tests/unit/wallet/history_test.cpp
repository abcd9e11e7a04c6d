// The transaction history: paging by offset, rows from the template, the empty-page answer.

#include <string>

#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Drives the history panel's operations against a linked wire and checks both the page offset
// requested and the rows built from the answers. Opening and paging send a GetHistory request with
// an offset, and each row comes back as a separate event that adds one item to the scroll content.
// The offset lives in the scene and outlasts closing the panel, so the expected numbers depend on
// all the steps a test has taken before.
class HistoryTest : public LudoFixture {
protected:
    void SetUp() override {
        LudoValues::instance().email = "9876543210@vandoro.test";
        StartLinked();
    }
    // Returns the offset in the newest GetHistory request, or "none" if there has been none. An
    // operation that sends nothing would give back the previous request's offset. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    std::string Run(std::string_view op) {
        EXPECT_TRUE(ludo->operations().Run(op));
        Frame();
        const auto sent = LastSent("GetHistory");
        return sent ? sent->String("no") : "none";
    }
    // Only queues the event: the caller must run a frame before looking for the row, and may queue
    // several rows for one frame.
    void Row(int no, std::string date = "2026-12-01") {
        wire->Event("GetHistory", R"({"status":"yes","no":)" + std::to_string(no) + R"(,"date":")" + date +
                                      R"(","method":"UPI","amount":"-25","game_name":"Withdrawal"})");
    }
    // The content owns the rows, so these pointers must not be used after a request that clears
    // the list.
    std::vector<GameObject*> Rows() {
        std::vector<GameObject*> rows;
        for (const auto& child : objects().historyScrollContent->children()) rows.push_back(child.get());
        return rows;
    }
    std::string Cell(GameObject* row, std::string_view child) { return row->Find(child)->Get<Text>()->text; }
};

TEST_F(HistoryTest, PagesByTensAndNeverBelowZero) {
    EXPECT_EQ(Run("clickTransactionHistory"), "0");
    EXPECT_TRUE(objects().TransactionHistoryPanel->activeSelf());
    EXPECT_TRUE(objects().loadingImg->activeSelf());
    EXPECT_EQ(LastSent("GetHistory")->String("email"), "9876543210@vandoro.test");
    // At offset 0 a step back stays at 0 instead of asking for -10.
    EXPECT_EQ(Run("PreviousHistory"), "0");
    EXPECT_EQ(Run("NextHistory"), "10");
    EXPECT_EQ(Run("NextHistory"), "20");
    EXPECT_EQ(Run("PreviousHistory"), "10");
    ASSERT_TRUE(ludo->operations().Run("clickTransactionHistoryBack"));
    EXPECT_FALSE(objects().TransactionHistoryPanel->activeSelf());
    EXPECT_EQ(Run("clickTransactionHistory"), "10") << "reopening asks for the same page";
}

TEST_F(HistoryTest, RowsComeFromTheTemplateNumberedByTheServer) {
    Run("clickTransactionHistory");
    Row(10, "2026-12-01");
    Row(11, "2026-12-02");
    // One frame handles both queued rows, in the order they were sent.
    Frame();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cell(rows[0], "No"), "11") << "the server's number plus one, not the place on screen";
    EXPECT_EQ(Cell(rows[1], "No"), "12");
    EXPECT_EQ(Cell(rows[0], "Date"), "2026-12-01");
    EXPECT_EQ(Cell(rows[0], "Method"), "UPI");
    EXPECT_EQ(Cell(rows[0], "Amount"), "-25");
    EXPECT_EQ(Cell(rows[0], "GameName"), "Withdrawal");
    EXPECT_TRUE(rows[0]->activeSelf());
    EXPECT_LT(rows[1]->position().y, rows[0]->position().y) << "arrival order, downwards";
    EXPECT_FALSE(objects().loadingImg->activeSelf()) << "the first row hides the waiting image";
    // Rows are active copies; the template itself must stay hidden or it would show as an extra
    // row.
    EXPECT_FALSE(objects().historyItemTemplate->activeSelf());

    // The next request removes the rows of this one.
    Run("NextHistory");
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(objects().loadingImg->activeSelf());
}

// The offset moves when the request is sent, so an empty page has to undo the step. Here 30 falls
// back to 20, Next asks for 30 again, the second empty answer gives 20 once more, and Previous
// then asks for 10.
TEST_F(HistoryTest, AnEmptyPageStepsTheOffsetBack) {
    Run("clickTransactionHistory");
    Run("NextHistory");
    Run("NextHistory");
    ASSERT_EQ(Run("NextHistory"), "30");
    wire->Event("GetHistory", R"({"status":"no"})");
    Frame();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(objects().loadingImg->activeSelf());
    EXPECT_EQ(Run("NextHistory"), "30") << "the offset went back to 20";
    wire->Event("GetHistory", R"({"status":"no"})");
    Frame();
    EXPECT_EQ(Run("PreviousHistory"), "10");

    // At offset 0 an empty answer stays at 0, and an unknown status only hides the image.
    Run("PreviousHistory");
    wire->Event("GetHistory", R"({"status":"no"})");
    // This answer carries a number, yet without the status "yes" it adds no row and leaves the
    // offset alone, as the next request for 10 shows.
    wire->Event("GetHistory", R"({"status":"maybe","no":3})");
    Frame();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Run("NextHistory"), "10");
}

// Rows are not matched to the page last asked for. The late row 0 is added like any other, and the
// cells read 1 and 11, in order of arrival.
TEST_F(HistoryTest, LateRowsOfAnEarlierPageJoinTheNewList) {
    Run("clickTransactionHistory");
    Run("NextHistory");
    Row(0);  // answer to the first request, arriving after the second
    Row(10);
    Frame();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cell(rows[0], "No"), "1");
    EXPECT_EQ(Cell(rows[1], "No"), "11");
}

}  // namespace
}  // namespace vd::test
