/*
 * Looks up the edited detail's tag in one table, runs that row's check and, if the value passes,
 * writes it to the store and to the loaded account record. The reply is built from that record, so
 * accepted and rejected values share the same ending. A new kind of detail takes a row here, with
 * its check, its store detail and its record member.
 */
#include "server/areas/profile.h"

#include "server/transport/json_writer.h"
#include "server/areas/payout_details.h"
#include "server/store/account_store.h"

namespace vd::server {
namespace {

// The edit tags: the client's name for a detail, its check, the detail in the store and where
// the account record holds it.
struct EditTag {
    std::string_view tag;
    std::optional<std::string> (*check)(std::string_view);
    PayoutDetail detail;
    // Must name the same detail as `detail`: one says where the value is written, the other which
    // string the reply reads.
    std::string AccountRecord::*stored;
};
const EditTag kTags[] = {
    {"ANameEdit", &AccountHolderName, PayoutDetail::AccountHolderName, &AccountRecord::accountHolderName},
    {"AccNumEdit", &BankAccountNumber, PayoutDetail::AccountNumber, &AccountRecord::accountNumber},
    {"IfscEdit", &IfscCode, PayoutDetail::IfscCode, &AccountRecord::ifscCode},
    {"UpiEdit", &UpiAddress, PayoutDetail::UpiId, &AccountRecord::upiId},
    {"PaytmEdit", &PaytmNumber, PayoutDetail::Paytm, &AccountRecord::paytm},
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

    // A reference into the loaded record, so the assignment below also changes what the reply
    // sends.
    std::string& stored = (*account).*tag->stored;
    const auto canonical = tag->check(*value);
    if (canonical) {
        // The store comes first and the record follows only on success, so a failed write is not
        // shown as saved.
        if (!SetPayoutDetail(s_.store(), account->id, tag->detail, *canonical))
            return call.Refuse("the store failed");
        stored = *canonical;
    } else {
        // No return here, unlike the other refusals: the reply still goes out, with the old value.
        call.Refuse("the value does not pass the tag's check");
    }
    // The stored value either way; "refused" tells the player why theirs did not take.
    JsonObject answer;
    answer.Text("edit", tag->tag).Text("pStr", stored);
    if (!canonical) answer.Text("refused", "yes");
    s_.Emit(call.from, "ProfileEdit", answer.Close());
}

}  // namespace vd::server
