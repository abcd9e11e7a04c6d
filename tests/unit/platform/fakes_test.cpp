// The recording fakes other areas' tests lean on: where they could mislead a test (callbacks
// that re-enter, answers given twice, impossible draws) they must behave like the real thing.

#include <gtest/gtest.h>

#include "engine/base64.h"
#include "engine/log.h"
#include "platform/test/fake_services.h"

namespace vd::test {
namespace {

// Drives each recording fake from both ends: a call goes in through fake.services as the game
// would make it, then the test plays the outside world through the matching member (fake.share,
// fake.cropper, fake.http) and reads back what was recorded. Share, cropper and HTTP requests stay
// open until the test answers them, and an answer with nothing open to take it returns false. Each
// test builds its own FakeServices, so no requests or scripted draws carry over from one to the
// next.
TEST(FakeServices, ShareCallbackThatSharesAgainWaitsForTheNextCompletion) {
    FakeServices fake;
    std::vector<std::string> results;
    fake.services.share.Share({"first", "", "com.whatsapp"}, [&](ShareResult r, std::string app) {
        results.push_back(std::string(ShareResultName(r)) + ":" + app);
        // Runs while the first Complete is still on the stack. The new request must join as a
        // separate open one; if the same answer reached it too, results would hold two entries
        // below.
        fake.services.share.Share({"second", "", ""}, [&](ShareResult r2, std::string) {
            results.push_back(std::string(ShareResultName(r2)));
        });
    });
    ASSERT_TRUE(fake.share.Complete(ShareResult::Shared, "com.whatsapp"));
    EXPECT_EQ(results, std::vector<std::string>{"Shared:com.whatsapp"});
    EXPECT_EQ(fake.share.openCount(), 1u);
    ASSERT_TRUE(fake.share.Complete(ShareResult::NotShared));
    EXPECT_FALSE(fake.share.Complete(ShareResult::Unknown));
    EXPECT_EQ(results.back(), "NotShared");
    // Answered requests stay on record in the order they were made, while openCount counts just
    // the unanswered ones.
    ASSERT_EQ(fake.share.requests.size(), 2u);
    EXPECT_EQ(fake.share.requests[0].targetApp, "com.whatsapp");
}

TEST(FakeServices, CropperIsOpenUntilResolvedAndPassesTheResult) {
    FakeServices fake;
    auto shot = std::make_shared<const Picture>(SolidPicture(4, 4, 1, 2, 3));
    // Starts non-null, so the null checked later can only have come from the callback.
    std::shared_ptr<const Picture> got = shot;
    int answers = 0;
    fake.services.cropper.Open(shot, {true, false, 1, 2}, [&](std::shared_ptr<const Picture> p) {
        got = std::move(p);
        ++answers;
    });
    EXPECT_TRUE(fake.services.cropper.IsOpen());
    ASSERT_EQ(fake.cropper.requests.size(), 1u);
    EXPECT_TRUE(fake.cropper.requests[0].settings.ovalSelection);
    ASSERT_TRUE(fake.cropper.Resolve(nullptr));  // the player cancelled
    EXPECT_FALSE(fake.services.cropper.IsOpen());
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(fake.cropper.Resolve(shot));
}

TEST(FakeServices, ImageCodecRoundTripsThroughBase64AndHonoursTheLimit) {
    FakeServices fake;
    const Picture picture = SolidPicture(3, 2, 10, 20, 30, 40);
    const std::string text = Base64Encode(fake.services.images.EncodePng(picture));
    auto bytes = Base64Decode(text);
    ASSERT_TRUE(bytes);
    // 3 × 2 is 6 pixels: a limit of 6 is just enough, and 5 further down refuses the same bytes.
    auto back = fake.services.images.Decode(*bytes, 6);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->rgba, picture.rgba);
    EXPECT_EQ(fake.services.images.Decode(*bytes, 5), nullptr);
    // With the limit at 100 the size is no longer a reason to refuse, so the null comes from the
    // missing last byte.
    bytes->pop_back();
    EXPECT_EQ(fake.services.images.Decode(*bytes, 100), nullptr);
    EXPECT_EQ(fake.services.images.Decode({1, 2, 3}, 100), nullptr);
}

TEST(FakeServices, ScriptedRandomNeverHandsOutAnImpossibleDraw) {
    FakeServices fake;
    std::vector<std::string> errors;
    log::SetCapture([&](std::string_view level, std::string_view line) {
        if (level == "error") errors.emplace_back(line);
    });
    // Each draw uses up one entry from the front, and fixedRange takes over when the list is
    // empty. The upper bound is exclusive: 3 fits 0 to 6, 9 does not and becomes 0, -1 fits -1 to
    // 1, and the fixed 100 is clamped to 5. The two corrections together log a single error.
    fake.random.ranges = {3, 9, -1};
    fake.random.fixedRange = 100;
    EXPECT_EQ(fake.services.random.Range(0, 6), 3);
    EXPECT_EQ(fake.services.random.Range(0, 6), 0);  // 9 is out of range
    EXPECT_EQ(fake.services.random.Range(-1, 1), -1);
    EXPECT_EQ(fake.services.random.Range(0, 6), 5);  // the fixed value, clamped
    // The capture refers to the local errors, so it is released before that vector goes out of
    // scope.
    log::SetCapture(nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(fake.random.rangeCalls.size(), 4u);
    EXPECT_EQ(fake.secureRandom.rangeCalls.size(), 0u);  // the two scripts are apart
}

TEST(FakeServices, HttpRequestsAnswerOnceInRequestOrder) {
    FakeServices fake;
    auto probe = fake.services.http.Get("http://probe.test/", 5);
    auto sms = fake.services.http.PostForm("https://sms.test/send/", {{"numbers", "91"}, {"message", "a b"}}, 10);
    EXPECT_FALSE(probe->done());
    EXPECT_EQ(fake.http.openCount(), 2u);
    EXPECT_EQ(fake.http.field(1, "message"), "a b");
    EXPECT_EQ(fake.http.calls[0].method, "GET");
    // Calls are addressed by their index in request order. Failing the first leaves the form post
    // as the one still open for RespondLast.
    ASSERT_TRUE(fake.http.Fail(0));
    ASSERT_TRUE(fake.http.RespondLast(200, "{\"status\":\"success\"}"));
    EXPECT_FALSE(fake.http.Respond(0, 200));  // already answered
    EXPECT_TRUE(probe->done() && probe->result().networkError);
    EXPECT_EQ(sms->result().status, 200);
    EXPECT_EQ(fake.http.openCount(), 0u);
}

}  // namespace
}  // namespace vd::test
