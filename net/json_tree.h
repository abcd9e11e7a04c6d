#pragma once
// The tree behind a JsonArgs, for the parsers in net/ that build one (the packet codec hands an
// event's argument on in the tree it parsed). Nothing outside net/ includes this.
//
// A tree and the memory of its values come in one allocation: the Impl is followed by a block
// that a monotonic resource hands out, sized from the text, so parsing an event costs one
// allocation (more only for a tree that outgrows its block) and freeing it one more.

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "net/json.h"

namespace vd::net {

struct JsonArgs::Impl {
    // A tree for about `textBytes` of JSON text.
    static std::unique_ptr<Impl> ForText(std::size_t textBytes) {
        const std::size_t block = textBytes * 4 + 256;
        void* memory = ::operator new(sizeof(Impl) + block);
        return std::unique_ptr<Impl>(new (memory) Impl(static_cast<unsigned char*>(memory) + sizeof(Impl), block));
    }
    static void operator delete(void* p) { ::operator delete(p); }

    // `text` parsed into this tree's memory; false (and the tree left null) when it is not JSON.
    bool Parse(std::string_view text) {
        boost::json::error_code ec;
        boost::json::value parsed =
            boost::json::parse(boost::json::string_view(text.data(), text.size()), ec, doc.storage());
        if (ec) return false;
        doc = std::move(parsed);  // the same memory resource: a move, not a copy
        return true;
    }

    boost::json::monotonic_resource resource;
    boost::json::value doc;

private:
    Impl(unsigned char* block, std::size_t size) : resource(block, size), doc(boost::json::storage_ptr(&resource)) {}
};
static_assert(alignof(JsonArgs::Impl) <= alignof(std::max_align_t));

}  // namespace vd::net
