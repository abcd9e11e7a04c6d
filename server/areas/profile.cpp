#include "server/areas/profile.h"

#include "server/transport/json_writer.h"
#include "server/areas/payout_details.h"

namespace vd::server {
namespace {

// The edit tags: the client's name for a detail, its check, its column and where the account
// record holds it. The column names are our own literals, never text from outside.
struct EditTag {
    std::string_view tag;
    std::optional<std::string> (*check)(std::string_view);
    const char* update;
    std::string AccountRecord::*stored;
};
const EditTag kTags[] = {
    {"ANameEdit", &AccountHolderName, "UPDATE accounts SET account_holder_name = ?1 WHERE id = ?2",
     &AccountRecord::accountHolderName},
    {"AccNumEdit", &BankAccountNumber, "UPDATE accounts SET account_number = ?1 WHERE id = ?2",
     &AccountRecord::accountNumber},
    {"IfscEdit", &IfscCode, "UPDATE accounts SET ifsc_code = ?1 WHERE id = ?2", &AccountRecord::ifscCode},
    {"UpiEdit", &UpiAddress, "UPDATE accounts SET upi_id = ?1 WHERE id = ?2", &AccountRecord::upiId},
    {"PaytmEdit", &PaytmNumber, "UPDATE accounts SET paytm = ?1 WHERE id = ?2", &AccountRecord::paytm},
};

}  // namespace

void Profile::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Profile> kEvents[] = {
        {"ProfileEdit", Access::SignedIn, &Profile::OnProfileEdit},
    };
    dispatcher.AddTable(*this, kEvents);
}

void Profile::OnProfileEdit(const Call& call) {
    const auto tagText = call.fields.Text("profile_edit", 32);
    const auto value = call.fields.Text("profile_edit_str", 128);
    if (!tagText || !value) return call.Refuse("bad profile_edit or profile_edit_str field");
    const EditTag* tag = nullptr;
    for (const auto& t : kTags)
        if (t.tag == *tagText) tag = &t;
    if (!tag) return call.Refuse("unknown profile_edit tag");
    auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");

    std::string& stored = (*account).*tag->stored;
    if (const auto canonical = tag->check(*value)) {
        auto st = s_.store().Prepare(tag->update);
        st.Bind(1, *canonical).Bind(2, account->id);
        if (!st.Run()) return call.Refuse("the store failed");
        stored = *canonical;
    } else {
        call.Refuse("the value does not pass the tag's check");
    }
    s_.Emit(call.from, "ProfileEdit", JsonObject().Text("edit", tag->tag).Text("pStr", stored).Close());
}

}  // namespace vd::server
